"""Recomputes every class statistics block of a class report from the
report's own score sheet and prints the blocks whose figures differ.

Reads with xlrd only, so nothing of the program's engine takes part. One
line per report: its block titles, then "figures agree" or what differs.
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


def figures_of(column, students):
    """Participants .. name of the worst, as the block's figures row holds them."""
    scored = [(v, name) for v, name in ((s[column], s[1]) for s in students)
              if isinstance(v, float)]
    values = [v for v, _ in scored]
    best, worst = max(values), min(values)
    return values, [float(len(values)), sum(values) / len(values), best,
                    next(n for v, n in scored if v == best), worst,
                    next(n for v, n in scored if v == worst)]


def check_block(stats, top, header, students):
    title = stats.cell_value(top, 0)
    values, (count, mean, best, best_name, worst, worst_name) = \
        figures_of(header.index(title), students)
    if stats.cell_value(top, 4) == '及格分：':
        mark = float(stats.cell_value(top, 5).lstrip('≥'))
        passed = float(sum(1 for v in values if v >= mark))
        pass_figures = [passed, passed / count]
    else:
        pass_figures = ['▃▃', '▃▃']
    want = [count, mean] + pass_figures + [best, best_name, worst, worst_name]
    got = [stats.cell_value(top + 2, c) for c in range(1, 9)]
    if not all(close(g, w) for g, w in zip(got, want)):
        return f'{title}: figures {got}, recomputed {want}'
    running = 0
    for col in range(10, stats.ncols):  # from K: full marks, then the bands
        heading = stats.cell_value(top + 1, col)
        if heading == '':
            break
        n = band_count(heading, values)
        running += n
        want = [float(n), float(running), n / count]
        got = [stats.cell_value(top + 2 + k, col) for k in range(3)]
        if not all(close(g, w) for g, w in zip(got, want)):
            return f'{title} band {heading}: {got}, recomputed {want}'
    return None


for path in sys.argv[1:]:
    book = xlrd.open_workbook(path)
    score, stats = book.sheet_by_index(0), book.sheet_by_index(1)
    header = score.row_values(0)
    students = [score.row_values(r) for r in range(1, score.nrows)]
    students = [s for s in students if s[1] != '']
    titles, faults = [], []
    for top in range(1, stats.nrows, 5):  # a block every five rows from row 2
        titles.append(stats.cell_value(top, 0))
        fault = check_block(stats, top, header, students)
        if fault:
            faults.append(fault)
    print(' '.join(titles), '|', '; '.join(faults) or 'figures agree')
