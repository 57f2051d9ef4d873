"""Reads a class report (.xls) with xlrd, independently of the platform's
own reader, and prints what the export test compares, one fact a line:

  sheets<TAB>name|name|...
  size<TAB>sheet<TAB>rows<TAB>cols
  cell<TAB>sheet!A1<TAB>n:590 | s:text | e (empty) | x (outside the sheet)
  merged<TAB>sheet<TAB>A4:A6
  format<TAB>sheet!E4<TAB>0.00%

Usage: read_report.py FILE SHEET!CELL...
"""
import sys

import xlrd


def col_letters(c):
    s = ""
    c += 1
    while c:
        c, r = divmod(c - 1, 26)
        s = chr(65 + r) + s
    return s


def parse_cell(ref):
    sheet, addr = ref.split("!")
    letters = "".join(ch for ch in addr if ch.isalpha()).upper()
    row = int("".join(ch for ch in addr if ch.isdigit())) - 1
    col = 0
    for ch in letters:
        col = col * 26 + ord(ch) - 64
    return sheet, row, col - 1


def main():
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    print("sheets\t" + "|".join(book.sheet_names()))
    for sh in book.sheets():
        print("size\t%s\t%d\t%d" % (sh.name, sh.nrows, sh.ncols))
        for rlo, rhi, clo, chi in sh.merged_cells:
            print("merged\t%s\t%s%d:%s%d" % (sh.name, col_letters(clo), rlo + 1,
                                             col_letters(chi - 1), rhi))
    for ref in sys.argv[2:]:
        name, row, col = parse_cell(ref)
        sh = book.sheet_by_name(name)
        if row >= sh.nrows or col >= sh.ncols:
            print("cell\t%s\tx" % ref)
            continue
        cell = sh.cell(row, col)
        if cell.ctype == xlrd.XL_CELL_NUMBER:
            value = "n:%r" % cell.value
        elif cell.ctype == xlrd.XL_CELL_TEXT:
            value = "s:" + cell.value
        elif cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
            value = "e"
        else:
            value = "t%d:%r" % (cell.ctype, cell.value)
        print("cell\t%s\t%s" % (ref, value))
        xf = book.xf_list[cell.xf_index]
        print("format\t%s\t%s" % (ref, book.format_map[xf.format_key].format_str))


if __name__ == "__main__":
    main()
