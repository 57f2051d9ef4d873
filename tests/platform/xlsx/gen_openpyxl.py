"""Writes a small workbook with openpyxl, as another program would."""
import datetime
import sys

import openpyxl
from openpyxl.styles import Border, Color, Font, PatternFill, Side

book = openpyxl.Workbook()
ws = book.active
ws.title = "成绩"
ws["A1"] = "姓名"
ws["A2"] = "李四"
ws["B1"] = 88
ws["B2"] = 92.5
ws["B3"] = "=SUM(B1:B2)"
ws["C1"] = True
ws["C2"] = datetime.datetime(2023, 3, 15)
ws["C2"].number_format = "yyyy/m/d"
ws["A1"].font = Font(name="宋体", sz=12, b=True, color="FFFF0000")
ws["A2"].fill = PatternFill(fill_type="solid", fgColor=Color(theme=4, tint=0.4))
ws["B1"].border = Border(left=Side(style="thin", color=Color(indexed=12)))
ws["B2"].number_format = "0.00%"
ws.merge_cells("B5:C6")
ws.column_dimensions["A"].width = 15
other = book.create_sheet("统计表")
other["A1"] = "统计"
book.active = 1
book.save(sys.argv[1])
