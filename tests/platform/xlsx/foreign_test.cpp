// Files written by other programs: openpyxl, gnumeric and a package built by
// hand with what other writers do (shared formulas, inline strings, prefixed
// elements, parts the system does not use).
#include <gtest/gtest.h>

#include "platform/xlsx/xlsx.h"
#include "platform/xlsx/zip.h"
#include "tests/platform/xlsx/fixture.h"

namespace tally::xlsx {
namespace {

using test::TempDir;

const doc::Cell* find(const doc::Sheet& s, int32_t row, int32_t col) {
  for (const auto& c : s.cells)
    if (c.row == row && c.col == col) return &c;
  return nullptr;
}

TEST(Foreign, OpenpyxlFile) {
  TempDir dir;
  std::string path = dir.file("openpyxl.xlsx");
  int status = -1;
  std::string out = test::command_output("/usr/bin/python3 " + test::script("gen_openpyxl.py") + " " + path + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  doc::Workbook b = read(path);
  ASSERT_EQ(b.sheets.size(), 2u);
  EXPECT_EQ(b.sheets[0].name, "成绩");
  EXPECT_EQ(b.sheets[1].name, "统计表");
  EXPECT_EQ(b.active_sheet, 1);
  const doc::Sheet& s = b.sheets[0];
  auto at = [&](int r, int c) {
    const doc::Cell* cell = find(s, r, c);
    EXPECT_TRUE(cell) << r << "," << c;
    return cell ? *cell : doc::Cell{};
  };
  EXPECT_EQ(at(1, 1).value, formula::Value(std::string("姓名")));
  EXPECT_EQ(at(2, 1).value, formula::Value(std::string("李四")));
  EXPECT_EQ(at(1, 2).value, formula::Value(88.0));
  EXPECT_EQ(at(3, 2).formula, "=SUM(B1:B2)");
  EXPECT_EQ(at(1, 3).value, formula::Value(true));
  // The date stays the serial number it is in the file.
  EXPECT_EQ(at(2, 3).value, formula::Value(45000.0));
  EXPECT_EQ(b.styles.at(at(2, 3).style).number_format, "yyyy/m/d");
  EXPECT_EQ(b.styles.at(at(2, 2).style).number_format, "0.00%");
  const doc::Style& head = b.styles.at(at(1, 1).style);
  EXPECT_TRUE(head.font.bold);
  EXPECT_EQ(head.font.size, 12);
  EXPECT_EQ(head.font.color, test::rgb(0xFF0000));
  const doc::Style& filled = b.styles.at(at(2, 1).style);
  EXPECT_TRUE(filled.fill.solid);
  EXPECT_EQ(filled.fill.color, test::theme(4, 0.4));
  const doc::Style& boxed = b.styles.at(at(1, 2).style);
  EXPECT_EQ(boxed.left, (doc::BorderEdge{doc::BorderStyle::Thin, test::indexed(5)}));
  EXPECT_EQ(s.merges, (std::vector<doc::Rect>{{5, 2, 6, 3}}));
  EXPECT_EQ(s.col_widths.at(1), 15);
}

TEST(Foreign, GnumericFileKeepsWhatTheSystemReads) {
  TempDir dir;
  write(test::sample_book(), dir.file("ours.xlsx"));
  int status = -1;
  std::string out = test::command_output("ssconvert -T Gnumeric_Excel:xlsx2 " + dir.file("ours.xlsx") + " " +
                                  dir.file("gnumeric.xlsx") + " 2>&1",
                              &status);
  if (status != 0) GTEST_SKIP() << "ssconvert cannot write xlsx here: " << out;
  doc::Workbook b = read(dir.file("gnumeric.xlsx"));
  ASSERT_EQ(b.sheets.size(), 2u);
  EXPECT_EQ(b.sheets[0].name, "登分表");
  EXPECT_EQ(b.sheets[1].name, "统计表");
  const doc::Sheet& s = b.sheets[0];
  ASSERT_TRUE(find(s, 1, 1));
  EXPECT_EQ(find(s, 1, 1)->value, formula::Value(std::string("学号")));
  EXPECT_TRUE(b.styles.at(find(s, 1, 1)->style).font.bold);
  EXPECT_EQ(b.styles.at(find(s, 1, 1)->style).font.name, "黑体");
  ASSERT_TRUE(find(s, 2, 2));
  EXPECT_EQ(find(s, 2, 2)->value, formula::Value(std::string("张三 ")));
  ASSERT_TRUE(find(s, 3, 3));
  ASSERT_TRUE(find(s, 3, 4));
  EXPECT_EQ(find(s, 3, 4)->formula, "=C2>90");
  EXPECT_EQ(find(s, 3, 4)->value, formula::Value(true));
  EXPECT_EQ(find(s, 3, 3)->value, formula::Value(95.5));
  ASSERT_TRUE(find(s, 3, 5));
  EXPECT_EQ(b.styles.at(find(s, 3, 5)->style).number_format, "0.00%");
  ASSERT_TRUE(find(s, 4, 5));
  EXPECT_EQ(find(s, 4, 5)->value, formula::Value(45000.0));
  EXPECT_EQ(s.merges, (std::vector<doc::Rect>{{5, 1, 6, 3}}));
  ASSERT_TRUE(find(b.sheets[1], 2, 1));
  EXPECT_EQ(find(b.sheets[1], 2, 1)->value, formula::Value(191.0));
}

// A package as another writer might make it.
std::string hand_package(const TempDir& dir, const std::string& sheet_xml,
                         const std::map<std::string, std::string>& more = {}) {
  std::string path = dir.file("hand.xlsx");
  detail::ZipWriter z(path);
  z.add("[Content_Types].xml",
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
  z.add("_rels/.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"/xl/book.xml\"/></Relationships>");
  z.add("xl/book.xml",
        "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<x:sheets><x:sheet name=\"Data\" sheetId=\"7\" r:id=\"s\"/></x:sheets></x:workbook>");
  z.add("xl/_rels/book.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"s\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/worksheet\" Target=\"sheets/one.xml\"/>"
        "<Relationship Id=\"x\" Type=\"urn:unknown\" Target=\"../customXml/item1.xml\"/>"
        "</Relationships>");
  z.add("xl/sheets/one.xml", sheet_xml);
  z.add("customXml/item1.xml", "<whatever/>");
  for (const auto& [name, bytes] : more) z.add(name, bytes);
  z.close();
  return path;
}

TEST(Foreign, SharedFormulasInlineStringsAndPrefixes) {
  TempDir dir;
  std::string path = hand_package(dir,
      "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<x:sheetData>"
      "<x:row r=\"2\"><x:c r=\"A2\"><x:v>1</x:v></x:c>"
      "<x:c r=\"B2\"><x:f t=\"shared\" ref=\"B2:C4\" si=\"0\">A2*$A$1+SUM(A$2:A2)</x:f><x:v>3</x:v></x:c>"
      "<x:c><x:f t=\"shared\" si=\"0\"/><x:v>4</x:v></x:c></x:row>"
      "<x:row><x:c r=\"B3\"><x:f t=\"shared\" si=\"0\"/></x:c>"
      "<x:c r=\"D3\" t=\"inlineStr\"><x:is><x:r><x:t>中</x:t></x:r><x:r><x:t xml:space=\"preserve\"> 文</x:t></x:r>"
      "<x:rPh sb=\"0\" eb=\"1\"><x:t>zhong</x:t></x:rPh></x:is></x:c>"
      "<x:c r=\"E3\" t=\"e\"><x:v>#DIV/0!</x:v></x:c></x:row>"
      "</x:sheetData></x:worksheet>");
  doc::Workbook b = read(path);
  ASSERT_EQ(b.sheets.size(), 1u);
  const doc::Sheet& s = b.sheets[0];
  EXPECT_EQ(s.name, "Data");
  ASSERT_EQ(s.cells.size(), 6u);
  EXPECT_EQ(find(s, 2, 2)->formula, "=A2*$A$1+SUM(A$2:A2)");
  // The cell after B2 without a reference is C2.
  EXPECT_EQ(find(s, 2, 3)->formula, "=B2*$A$1+SUM(B$2:B2)");
  EXPECT_EQ(find(s, 2, 3)->value, formula::Value(4.0));
  // A row without a number follows the one before.
  EXPECT_EQ(find(s, 3, 2)->formula, "=A3*$A$1+SUM(A$2:A3)");
  EXPECT_TRUE(formula::is_blank(find(s, 3, 2)->value));
  EXPECT_EQ(find(s, 3, 4)->value, formula::Value(std::string("中 文")));
  EXPECT_EQ(find(s, 3, 5)->value, formula::Value(rt::CellError::Div0));
  EXPECT_EQ(b.styles.size(), 1u);
}

TEST(Foreign, ControlsInAlternateContentWithAHiddenShape) {
  TempDir dir;
  const char* rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"v\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/vmlDrawing\" Target=\"../drawings/d.vml\"/>"
      "<Relationship Id=\"c1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/control\" Target=\"/xl/activeX/ax1.xml\"/></Relationships>";
  const char* vml =
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
      "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
      "<v:shape id=\"CommandButton1\" o:spid=\"_x0000_s2049\" style=\"position:absolute;"
      "visibility:hidden;width:60pt\"><x:ClientData ObjectType=\"Pict\">"
      "<x:Anchor>3, 15, 0, 2, 5, 0, 2, 10</x:Anchor></x:ClientData></v:shape></xml>";
  const char* ax =
      "<ax:ocx xmlns:ax=\"http://schemas.microsoft.com/office/2006/activeX\" "
      "ax:classid=\"{D7053240-CE69-11CD-A777-00DD01143C57}\" ax:persistence=\"persistPropertyBag\">"
      "<ax:ocxPr ax:name=\"Caption\" ax:value=\"导入\"/></ax:ocx>";
  std::string path = hand_package(dir,
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
      "<sheetData/><legacyDrawing r:id=\"v\"/><mc:AlternateContent><mc:Choice Requires=\"x14\">"
      "<controls><mc:AlternateContent><mc:Choice Requires=\"x14\">"
      "<control shapeId=\"2049\" r:id=\"c1\" name=\"CommandButton1\"><controlPr/></control>"
      "</mc:Choice><mc:Fallback><control shapeId=\"2049\" r:id=\"c1\" name=\"CommandButton1\"/>"
      "</mc:Fallback></mc:AlternateContent></controls></mc:Choice></mc:AlternateContent></worksheet>",
      {{"xl/sheets/_rels/one.xml.rels", rels}, {"xl/drawings/d.vml", vml}, {"xl/activeX/ax1.xml", ax}});
  doc::Workbook b = read(path);
  // Once, though both choices name it; columns D:E (it ends at the very
  // left edge of F), rows 1:3 (it ends 10 units into row 3).
  ASSERT_EQ(b.sheets.at(0).controls.size(), 1u);
  EXPECT_EQ(b.sheets[0].controls[0],
            (doc::Control{"CommandButton1", "导入", false, {1, 4, 3, 5}}));
}

}  // namespace
}  // namespace tally::xlsx
