"""Recomputes the statistics blocks of a class or grade report from the
report's own score sheet and prints the blocks whose figures differ.

Reads with xlrd only, so nothing of the program's engine takes part. One
line per report: its block titles, then "figures agree" or what differs. A
class report's blocks are five rows with the class figures in B to I; a grade
report's blocks hold a three-row slot per class and then the whole grade's
figures in C to J, which are checked here.
"""
import sys

import xlrd


def close(got, want):
    if isinstance(want, float):
        return isinstance(got, float) and abs(got - want) <= 1e-9 * max(1.0, abs(want))
    return got == want


def band_count(heading, values):
    """Students counted under one score-band heading of the header row."""
    if isinstance(heading, float):  # the full marks
        return sum(1 for v in values if v == heading)
    if heading.endswith('以上'):  # the total's band base and above
        return sum(1 for v in values if v >= float(heading[:-2]))
    low, high = map(float, heading.split('—'))
    return sum(1 for v in values if low <= v <= high)


def named(classes, pick):
    """The student holding the best (or worst) value: the first such student
    of the first class, in slot order, that holds it."""
    target = pick(v for students in classes for v, _ in students)
    for students in classes:
        for v, name in students:
            if v == target:
                return target, name


def figures_of(column, classes):
    """Participants .. name of the worst, as a figures row holds them."""
    classes = [[(s[column], s[1]) for s in c if isinstance(s[column], float)] for c in classes]
    values = [v for c in classes for v, _ in c]
    return values, [float(len(values)), sum(values) / len(values),
                    *named(classes, max), *named(classes, min)]


def check_block(stats, title_row, figures_row, first_col, header, classes):
    """`first_col`: where the participants stand; the bands start two
    columns after the worst student's name."""
    title = stats.cell_value(title_row, 0)
    values, (count, mean, best, best_name, worst, worst_name) = \
        figures_of(header.index(title), classes)
    if stats.cell_value(title_row, 4) == '及格分：':
        mark = float(stats.cell_value(title_row, 5).lstrip('≥'))
        passed = float(sum(1 for v in values if v >= mark))
        pass_figures = [passed, passed / count]
    else:
        pass_figures = ['▃▃', '▃▃']
    want = [count, mean] + pass_figures + [best, best_name, worst, worst_name]
    got = [stats.cell_value(figures_row, c) for c in range(first_col, first_col + 8)]
    if not all(close(g, w) for g, w in zip(got, want)):
        return f'{title}: figures {got}, recomputed {want}'
    running = 0
    for col in range(first_col + 9, stats.ncols):  # the full marks, then the bands
        heading = stats.cell_value(title_row + 1, col)
        if heading == '':
            break
        n = band_count(heading, values)
        running += n
        want = [float(n), float(running), n / count]
        got = [stats.cell_value(figures_row + k, col) for k in range(3)]
        if not all(close(g, w) for g, w in zip(got, want)):
            return f'{title} band {heading}: {got}, recomputed {want}'
    return None


def class_label(number):
    text = str(int(number)) if isinstance(number, float) else str(number)
    return text[:3]


def blocks(stats):
    """(title row, figures row, participants column, class labels in slot
    order) of every block, 0-based."""
    if stats.cell_value(2, 0) != '班级':  # a class report
        return [(top, top + 2, 1, None) for top in range(1, stats.nrows, 5)]
    labels = []
    row = 3
    while stats.cell_value(row, 0) != '全年级':
        labels.append(class_label(stats.cell_value(row, 0)))
        row += 3
    size = 3 * len(labels) + 5
    return [(top, top + size - 3, 2, labels) for top in range(1, stats.nrows, size)]


for path in sys.argv[1:]:
    book = xlrd.open_workbook(path)
    score, stats = book.sheet_by_index(0), book.sheet_by_index(1)
    header = score.row_values(0)
    students = [score.row_values(r) for r in range(1, score.nrows)]
    students = [s for s in students if s[1] != '']
    titles, faults = [], []
    for title_row, figures_row, first_col, labels in blocks(stats):
        classes = [students] if labels is None else \
            [[s for s in students if class_label(s[0]) == label] for label in labels]
        titles.append(stats.cell_value(title_row, 0))
        fault = check_block(stats, title_row, figures_row, first_col, header, classes)
        if fault:
            faults.append(fault)
    print(' '.join(titles), '|', '; '.join(faults) or 'figures agree')
