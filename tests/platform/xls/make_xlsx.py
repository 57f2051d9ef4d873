"""Writes an .xlsx with openpyxl, for gnumeric to turn into an .xls made by
another program than ours."""
import sys

import openpyxl
from openpyxl.styles import Border, Font, Side

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "登分表"
ws["A1"] = "姓名"
ws["B1"] = 95.5
ws["C1"] = 7
ws["D1"] = True
ws["A2"] = "=SUM(B1:C1)"
ws["B2"] = '=IF(B1>=60,"及格","不及格")'
ws["C2"] = '=COUNTIF(B1:C1,">=60")/COUNT(B1:C1)'
ws["A3"] = 123456
ws["B3"] = -0.25
ws["A1"].font = Font(name="黑体", bold=True, size=16)
ws["B1"].border = Border(left=Side(style="thin"), bottom=Side(style="medium"))
ws["B1"].number_format = "0.00%"
ws.merge_cells("A5:C5")
ws.column_dimensions["A"].width = 20
ws2 = wb.create_sheet("统计表")
ws2["A1"] = "=登分表!B1*2"
ws2["A2"] = "=SUMPRODUCT((登分表!B1:C1>5)*1)"
ws2["A3"] = "=$A$1+A1"
wb.save(sys.argv[1])
