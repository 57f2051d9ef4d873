// Each part of the package on its own: the XML that another program reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/runtime/error.h"

#include "platform/xlsx/writer.h"
#include "tests/platform/xlsx/fixture.h"

namespace tally::xlsx::detail {
namespace {

using test::sample_book;
using testing::HasSubstr;
using testing::Not;

// Every fragment, in this order.
void expect_in_order(const std::string& xml, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const auto& p : parts) {
    size_t found = xml.find(p, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << p << "\nin: " << xml;
    at = found + p.size();
  }
}

TEST(StylesPart, HoldsFontsFillsBordersFormatsAndDxfs) {
  std::string x = styles_xml(sample_book());
  // Custom formats from 164; built-in ones by their id.
  expect_in_order(x, {"<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d\"/>",
                      "<font><sz val=\"11\"/><name val=\"宋体\"/></font>",
                      "<font><b/><i/><sz val=\"14\"/><color indexed=\"10\"/><name val=\"黑体\"/></font>",
                      "<fill><patternFill patternType=\"none\"/></fill>"
                      "<fill><patternFill patternType=\"gray125\"/></fill>"
                      "<fill><patternFill patternType=\"solid\"><fgColor theme=\"4\" tint=\"0.3999\"/>",
                      "<left style=\"thin\"><color indexed=\"12\"/></left>"
                      "<right style=\"thin\"><color indexed=\"12\"/></right>"
                      "<top style=\"medium\"><color indexed=\"12\"/></top>",
                      "<cellXfs count=\"5\">",
                      "<xf numFmtId=\"10\" fontId=\"0\" fillId=\"0\" borderId=\"1\"",
                      "<xf numFmtId=\"164\"",
                      "<alignment horizontal=\"center\" vertical=\"center\" wrapText=\"1\"/>",
                      "<dxfs count=\"1\"><dxf><font><b/><i val=\"0\"/><color rgb=\"FFFF0000\"/></font>"
                      "<fill><patternFill patternType=\"solid\">"
                      "<fgColor theme=\"5\" tint=\"0.5999938962981048\"/>"
                      "<bgColor theme=\"5\" tint=\"0.5999938962981048\"/>"});
}

TEST(SheetPart, WritesValuesFormulasAndCachedResults) {
  SharedStrings strings;
  std::string x = sheet_xml(sample_book().sheets[0], SheetLinks{1, 1, 0, false}, strings);
  expect_in_order(x, {
      "<dimension ref=\"A1:G4\"/>",
      "<sheetFormatPr defaultColWidth=\"9\"",
      "<col min=\"1\" max=\"1\" width=\"12.5\" customWidth=\"1\"/>",
      "<col min=\"4\" max=\"4\" width=\"9\" style=\"2\"/>",
      "<row r=\"1\" ht=\"30\" customHeight=\"1\"><c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c>",
      "<c r=\"F1\" s=\"4\"/>",
      "<c r=\"B2\" t=\"s\"><v>4</v></c>",
      "<c r=\"D2\" t=\"str\"><f>B2&amp;&quot;分&quot;</f><v>张三 分</v></c>",
      "<c r=\"E2\"><f t=\"array\" ref=\"E2\">SUM(C2:C3*1)</f><v>191</v></c>",
      "<c r=\"A3\" t=\"b\"><v>1</v></c><c r=\"B3\" t=\"e\"><v>#N/A</v></c>",
      "<c r=\"D3\" t=\"b\"><f>C2&gt;90</f><v>1</v></c>",
      "<c r=\"D4\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>",
      "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A5:C6\"/></mergeCells>",
      "<conditionalFormatting sqref=\"A1:R4999\"><cfRule type=\"expression\" dxfId=\"0\" "
      "priority=\"1\" stopIfTrue=\"1\"><formula>(CELL(&quot;row&quot;)=ROW())+"
      "(CELL(&quot;col&quot;)=COLUMN())</formula></cfRule></conditionalFormatting>",
      "<legacyDrawing r:id=\"rId1\"/><controls><control shapeId=\"1025\" r:id=\"rId2\" "
      "name=\"CommandButton1\"/></controls></worksheet>"});
  EXPECT_THAT(x, Not(HasSubstr("tabSelected")));
  // Shared strings: each text once, leading and trailing spaces kept.
  EXPECT_EQ(strings.size(), 5u);
  EXPECT_THAT(strings.xml(), HasSubstr("count=\"5\" uniqueCount=\"5\""));
  EXPECT_THAT(strings.xml(), HasSubstr("<si><t xml:space=\"preserve\">张三 </t></si>"));
}

TEST(SheetPart, RowsWithOnlyAHeightAndCellsOutOfOrder) {
  doc::Sheet s;
  s.name = "S";
  s.cells = {test::cell(3, 2, 1.0), test::cell(1, 1, 2.0), test::cell(3, 1, 3.0)};
  s.row_heights = {{2, 15}, {5, 20}};
  SharedStrings strings;
  expect_in_order(sheet_xml(s, SheetLinks{}, strings),
                  {"<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>",
                   "<row r=\"2\" ht=\"15\" customHeight=\"1\"></row>",
                   "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"B3\"><v>1</v></c></row>",
                   "<row r=\"5\" ht=\"20\" customHeight=\"1\"></row></sheetData>"});
}

TEST(SheetPart, RefusesWhatTheSheetCannotHold) {
  doc::Sheet s;
  s.name = "S";
  s.cells = {test::cell(1048577, 1, 1.0)};
  SharedStrings strings;
  EXPECT_THROW(sheet_xml(s, SheetLinks{}, strings), rt::Error);
}

TEST(WorkbookPart, KeepsSheetOrderAndActiveSheet) {
  expect_in_order(workbook_xml(sample_book()),
                  {"<workbookView activeTab=\"1\"/>",
                   "<sheet name=\"登分表\" sheetId=\"1\" r:id=\"rId1\"/>",
                   "<sheet name=\"统计表\" sheetId=\"2\" r:id=\"rId2\"/>"});
}

TEST(ControlParts, PlaceHideAndNameTheButton) {
  doc::Workbook book = sample_book();
  const doc::Sheet& s = book.sheets[0];
  SheetLinks links{1, 1, 0, false};
  std::string vml = vml_drawing_xml(s, links);
  expect_in_order(vml, {"<o:idmap v:ext=\"edit\" data=\"1\"/>",
                        "<v:shape id=\"CommandButton1\" o:spid=\"_x0000_s1025\"",
                        ";visibility:hidden\"",
                        "<x:Anchor>7, 0, 1, 0, 9, 0, 3, 0</x:Anchor>"});
  EXPECT_THAT(activex_xml(s.controls[0]),
              HasSubstr("ax:classid=\"{D7053240-CE69-11CD-A777-00DD01143C57}\""));
  EXPECT_THAT(activex_xml(s.controls[0]),
              HasSubstr("<ax:ocxPr ax:name=\"Caption\" ax:value=\"导入成绩\"/>"));
  expect_in_order(sheet_rels_xml(s, links),
                  {"Id=\"rId1\"", "Target=\"../drawings/vmlDrawing1.vml\"", "Id=\"rId2\"",
                   "relationships/control\" Target=\"../activeX/activeX1.xml\""});
}

TEST(PackageParts, MacroProjectMakesAMacroEnabledWorkbook) {
  PackageParts p;
  p.sheets = {"xl/worksheets/sheet1.xml"};
  p.kept = {"xl/vbaProject.bin"};
  p.macro_enabled = true;
  EXPECT_THAT(content_types_xml(p),
              HasSubstr("<Override PartName=\"/xl/workbook.xml\" "
                        "ContentType=\"application/vnd.ms-excel.sheet.macroEnabled.main+xml\"/>"));
  EXPECT_THAT(content_types_xml(p), HasSubstr("PartName=\"/xl/vbaProject.bin\" "
                                              "ContentType=\"application/vnd.ms-office.vbaProject\""));
  expect_in_order(workbook_rels_xml(p),
                  {"Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                   "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"",
                   "relationships/vbaProject\" Target=\"vbaProject.bin\"",
                   "relationships/theme\" Target=\"theme/theme1.xml\""});
}

}  // namespace
}  // namespace tally::xlsx::detail
