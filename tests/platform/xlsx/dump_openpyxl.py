"""Prints what openpyxl reads from an .xlsx file, one fact a line."""
import sys

import openpyxl

try:
    from openpyxl.worksheet.formula import ArrayFormula
except ImportError:  # openpyxl before 3.1 keeps array formulas aside
    ArrayFormula = None


def color(c):
    if c is None:
        return "none"
    if c.type == "theme":
        return "theme:%d:%g" % (c.theme, c.tint)
    if c.type == "indexed":
        return "indexed:%d" % c.indexed
    return "rgb:%s" % c.rgb


def main(path):
    book = openpyxl.load_workbook(path)
    values = openpyxl.load_workbook(path, data_only=True)
    print("sheets", "|".join(book.sheetnames), "active", book.index(book.active))
    for ws in book.worksheets:
        cached = values[ws.title]
        print("sheet", ws.title)
        for row in ws.iter_rows():
            for c in row:
                v = c.value
                if ArrayFormula is not None and isinstance(v, ArrayFormula):
                    v = "array %s %s" % (v.ref, v.text)
                elif getattr(ws, "formula_attributes", {}).get(c.coordinate, {}).get("t") == "array":
                    v = "array %s %s" % (ws.formula_attributes[c.coordinate]["ref"], v)
                if v is None and c.style_id == 0:
                    continue
                print(" ", c.coordinate, c.data_type, repr(v), "cached", repr(cached[c.coordinate].value))
                if c.style_id:
                    f = c.font
                    print("   font", f.name, f.sz, "b" if f.b else "-", "i" if f.i else "-", color(f.color))
                    print("   fill", c.fill.fill_type, color(c.fill.fgColor))
                    b = c.border
                    print("   border", b.left.style, color(b.left.color), b.top.style, color(b.top.color))
                    print("   format", c.number_format)
                    a = c.alignment
                    print("   align", a.horizontal, a.vertical, a.wrap_text)
        print("  merges", " ".join(str(m) for m in ws.merged_cells.ranges))
        for k in sorted(ws.column_dimensions):
            d = ws.column_dimensions[k]
            print("  col", k, d.width)
        for k in sorted(ws.row_dimensions):
            d = ws.row_dimensions[k]
            if d.ht:
                print("  row", k, d.ht)
        for rng in ws.conditional_formatting:
            for r in rng.rules:
                x = r.dxf
                print("  cf", rng.sqref, r.type, r.priority, r.stopIfTrue, r.formula)
                print("   dxf", x.font.b, x.font.i, color(x.font.color), x.fill.fill_type, color(x.fill.bgColor))


main(sys.argv[1])
