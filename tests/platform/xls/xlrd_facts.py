"""Prints what xlrd, an independent reader, finds in an .xls file: one fact a line."""
import sys

import xlrd

KINDS = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_BOOLEAN: "bool",
         xlrd.XL_CELL_ERROR: "error", xlrd.XL_CELL_BLANK: "blank", xlrd.XL_CELL_DATE: "date"}

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
print("sheets " + "|".join(book.sheet_names()))
print("datemode %d" % book.datemode)
for sh in book.sheets():
    n = sh.name
    for r in range(sh.nrows):
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            print("cell %s %d %d %s %s" % (n, r, c, KINDS[cell.ctype], cell.value))
            xf = book.xf_list[cell.xf_index]
            fmt = book.format_map[xf.format_key].format_str
            font = book.font_list[xf.font_index]
            b = xf.border
            print("format %s %d %d %s" % (n, r, c, fmt))
            print("font %s %d %d %s %d bold=%d italic=%d" % (n, r, c, font.name, font.height,
                                                            font.bold, font.italic))
            print("border %s %d %d %d %d %d %d" % (n, r, c, b.left_line_style, b.right_line_style,
                                                  b.top_line_style, b.bottom_line_style))
            print("bordercolor %s %d %d %d" % (n, r, c, b.left_colour_index))
            print("fill %s %d %d %d %d" % (n, r, c, xf.background.fill_pattern,
                                           xf.background.pattern_colour_index))
    for m in sh.merged_cells:
        print("merge %s %d %d %d %d" % ((n,) + tuple(m)))
    for col, info in sorted(sh.colinfo_map.items()):
        print("width %s %d %d" % (n, col, info.width))
