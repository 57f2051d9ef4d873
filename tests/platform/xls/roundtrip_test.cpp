// Writing a workbook and reading it back.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/error.h"
#include "platform/xls/xls.h"
#include "tests/platform/xls/fixture.h"

namespace tally::xls {
namespace {

using testing::cell;
using testing::full_workbook;

std::string temp_path(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / "tally-xls-test";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

const doc::Cell* find(const doc::Sheet& s, int32_t r, int32_t c) {
  for (const doc::Cell& x : s.cells)
    if (x.row == r && x.col == c) return &x;
  return nullptr;
}

void expect_same(const doc::Workbook& a, const doc::Workbook& b) {
  ASSERT_EQ(a.sheets.size(), b.sheets.size());
  EXPECT_EQ(a.styles, b.styles);
  EXPECT_EQ(a.active_sheet, b.active_sheet);
  for (size_t i = 0; i < a.sheets.size(); ++i) {
    const doc::Sheet &x = a.sheets[i], &y = b.sheets[i];
    EXPECT_EQ(x.name, y.name);
    ASSERT_EQ(x.cells.size(), y.cells.size()) << x.name;
    for (size_t k = 0; k < x.cells.size(); ++k) {
      const doc::Cell &p = x.cells[k], &q = y.cells[k];
      EXPECT_EQ(p.row, q.row);
      EXPECT_EQ(p.col, q.col);
      EXPECT_EQ(p.value, q.value) << x.name << " " << p.row << "," << p.col;
      EXPECT_EQ(p.formula, q.formula);
      EXPECT_EQ(p.style, q.style);
      EXPECT_EQ(p.array, q.array);
    }
    EXPECT_EQ(x.merges, y.merges);
    EXPECT_EQ(x.col_widths, y.col_widths);
    EXPECT_EQ(x.col_styles, y.col_styles);
    EXPECT_EQ(x.row_heights, y.row_heights);
    ASSERT_EQ(x.conditional_formats.size(), y.conditional_formats.size());
    for (size_t k = 0; k < x.conditional_formats.size(); ++k) {
      EXPECT_EQ(x.conditional_formats[k].ranges, y.conditional_formats[k].ranges);
      EXPECT_EQ(x.conditional_formats[k].formula, y.conditional_formats[k].formula);
      EXPECT_EQ(x.conditional_formats[k].format, y.conditional_formats[k].format);
    }
  }
}

TEST(XlsRoundTrip, ValuesStylesAndLayoutComeBack) {
  std::string path = temp_path("full.xls");
  write(full_workbook(), path);
  doc::Workbook b = read(path);

  ASSERT_EQ(b.sheets.size(), 2u);
  EXPECT_EQ(b.sheets[0].name, "登分表");
  EXPECT_EQ(b.sheets[1].name, "统计表");
  EXPECT_EQ(b.active_sheet, 1);
  const doc::Sheet& s1 = b.sheets[0];
  struct Case {
    int32_t r, c;
    doc::Value v;
  } cases[] = {{1, 1, std::string("姓名")}, {2, 2, 95.5}, {2, 3, true}, {3, 2, -12.0},
               {3, 3, rt::CellError::NA},   {4, 2, 1e10}};
  for (const Case& k : cases) {
    const doc::Cell* c = find(s1, k.r, k.c);
    ASSERT_NE(c, nullptr) << k.r << "," << k.c;
    EXPECT_EQ(c->value, k.v) << k.r << "," << k.c;
  }
  EXPECT_EQ(find(s1, 4, 1), nullptr);
  EXPECT_EQ(s1.col_widths.at(1), 12.5);

  const doc::Sheet& s2 = b.sheets[1];
  const doc::Cell* title = find(s2, 1, 1);
  ASSERT_NE(title, nullptr);
  const doc::Style& ts = b.styles.at(title->style);
  EXPECT_EQ(ts.font.name, "黑体");
  EXPECT_EQ(ts.font.size, 16);
  EXPECT_TRUE(ts.font.bold);
  EXPECT_EQ(ts.halign, doc::HAlign::Center);
  EXPECT_EQ(ts.left.style, doc::BorderStyle::Thin);
  EXPECT_EQ(ts.left.color, (doc::Color{doc::Color::Kind::Indexed, 0, 5, 0}));
  EXPECT_EQ(b.styles.at(find(s2, 2, 1)->style).number_format, "0.00%");
  EXPECT_EQ(b.styles.at(find(s2, 2, 1)->style).bottom.style, doc::BorderStyle::Medium);
  EXPECT_EQ(b.styles.at(find(s2, 2, 2)->style).number_format, "yyyy-mm-dd");
  const doc::Style& fs = b.styles.at(find(s2, 3, 1)->style);
  EXPECT_TRUE(fs.fill.solid);
  EXPECT_EQ(fs.fill.color.index, 6);
  EXPECT_TRUE(fs.font.italic);

  // The covered cells of the merged title carry its borders.
  ASSERT_EQ(s2.merges.size(), 1u);
  EXPECT_EQ(s2.merges[0], (doc::Rect{1, 1, 1, 4}));
  const doc::Cell* covered = find(s2, 1, 4);
  ASSERT_NE(covered, nullptr);
  EXPECT_EQ(covered->style, title->style);
  EXPECT_TRUE(formula::is_blank(covered->value));

  EXPECT_EQ(find(s2, 3, 1)->formula, "=SUM(登分表!B2:B3,10)");
  EXPECT_EQ(find(s2, 3, 1)->value, doc::Value(95.5));
  EXPECT_EQ(find(s2, 3, 2)->formula, "=LEFT(登分表!A2,1)");
  EXPECT_EQ(find(s2, 3, 2)->value, doc::Value(std::string("张")));

  EXPECT_EQ(s2.col_widths, (std::map<int32_t, double>{{1, 20.0}}));
  ASSERT_EQ(s2.col_styles.size(), 1u);
  EXPECT_TRUE(b.styles.at(s2.col_styles.at(6)).fill.solid);
  EXPECT_EQ(s2.row_heights, (std::map<int32_t, double>{{2, 20.5}, {9, 30.0}}));

  ASSERT_EQ(s2.conditional_formats.size(), 1u);
  const doc::ConditionalFormat& cf = s2.conditional_formats[0];
  EXPECT_EQ(cf.ranges, (std::vector<doc::Rect>{{2, 1, 5, 2}}));
  EXPECT_EQ(cf.formula, "=A2>$B$1");
  EXPECT_EQ(cf.format.bold, std::optional<bool>(true));
  EXPECT_EQ(cf.format.italic, std::nullopt);
  EXPECT_EQ(cf.format.fill_color, (doc::Color{doc::Color::Kind::Indexed, 0, 3, 0}));
}

TEST(XlsRoundTrip, SecondRoundTripGivesTheSameWorkbook) {
  std::string p1 = temp_path("rt1.xls"), p2 = temp_path("rt2.xls");
  write(full_workbook(), p1);
  doc::Workbook first = read(p1);
  write(first, p2);
  expect_same(first, read(p2));
}

TEST(XlsRoundTrip, ManyStringsCrossContinueRecords) {
  // Long Chinese texts make the shared strings span several records, cut
  // inside strings; each must come back whole.
  doc::Workbook b;
  doc::Sheet s;
  s.name = "S";
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) {
    std::string t = "学生" + std::to_string(i);
    if (i % 7 == 0) t += std::string(300, 'x');
    if (i % 11 == 0) t += "中文长文本中文长文本";
    texts.push_back(t);
    s.cells.push_back(cell(i + 1, 1, t));
  }
  b.sheets = {s};
  std::string path = temp_path("sst.xls");
  write(b, path);
  doc::Workbook back = read(path);
  ASSERT_EQ(back.sheets[0].cells.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i)
    ASSERT_EQ(back.sheets[0].cells[i].value, doc::Value(texts[i])) << i;
}

TEST(XlsRoundTrip, AScoreSheetOfValuesComesBackWhole) {
  // The report's first sheet: A1:Q4999 as plain values, with gaps.
  doc::Workbook b;
  doc::Sheet s;
  s.name = "登分表";
  for (int32_t r = 1; r <= 4999; ++r)
    for (int32_t c = 1; c <= 17; ++c) {
      if ((r + c) % 5 == 0) continue;
      if (c == 2)
        s.cells.push_back(cell(r, c, "学生" + std::to_string(r)));
      else
        s.cells.push_back(cell(r, c, double(r * 100 + c) / 4));
    }
  b.sheets = {s};
  std::string path = temp_path("scores.xls");
  write(b, path);
  doc::Workbook back = read(path);
  const doc::Sheet& t = back.sheets[0];
  ASSERT_EQ(t.cells.size(), s.cells.size());
  for (size_t i = 0; i < s.cells.size(); ++i) {
    ASSERT_EQ(t.cells[i].row, s.cells[i].row) << i;
    ASSERT_EQ(t.cells[i].col, s.cells[i].col) << i;
    ASSERT_EQ(t.cells[i].value, s.cells[i].value) << i;
  }
  EXPECT_EQ(find(t, 4999, 17)->value, doc::Value(499917.0 / 4));
  EXPECT_EQ(find(t, 4999, 2)->value, doc::Value(std::string("学生4999")));
}

TEST(XlsRoundTrip, ContentBeyondTheFormatIsLeftOutAndFitsSaysSo) {
  doc::Workbook b;
  doc::Sheet s;
  s.name = "S";
  s.cells = {cell(1, 1, 1.0), cell(65536, 256, 2.0), cell(65537, 1, 3.0), cell(1, 257, 4.0)};
  b.sheets = {s};
  EXPECT_FALSE(fits(b));
  std::string path = temp_path("limits.xls");
  write(b, path);
  doc::Workbook back = read(path);
  ASSERT_EQ(back.sheets[0].cells.size(), 2u);
  EXPECT_EQ(back.sheets[0].cells[1].row, 65536);
  EXPECT_EQ(back.sheets[0].cells[1].col, 256);
  b.sheets[0].cells.resize(2);
  EXPECT_TRUE(fits(b));
}

TEST(XlsRoundTrip, FormulaTheFormatLacksStopsTheSaveAndKeepsTheOldFile) {
  std::string path = temp_path("keep.xls");
  write(full_workbook(), path);
  auto before = std::filesystem::file_size(path);
  for (const char* f : {"=IFERROR(A1,0)", "=SUM(A1:XFD1)", "=SUM(其他表!A1)", "=SUM(A1"}) {
    doc::Workbook b = full_workbook();
    b.sheets[0].cells.push_back(cell(10, 1, 0.0, 0, f));
    try {
      write(b, path);
      ADD_FAILURE() << f << " was saved";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), 1004);
      EXPECT_NE(e.description().find(f), std::string::npos) << e.description();
    }
  }
  EXPECT_EQ(std::filesystem::file_size(path), before);
  EXPECT_EQ(read(path).sheets.size(), 2u);
}

TEST(XlsRoundTrip, MoreFormatsThanTheFormatHoldsIsAClearError) {
  doc::Workbook b;
  b.sheets.resize(1);
  b.sheets[0].name = "S";
  for (int i = 0; i < 4100; ++i) {
    doc::Style st;
    st.number_format = "0." + std::string(size_t(i % 30 + 1), '0') + std::string(size_t(i / 30), '_');
    b.styles.push_back(st);
  }
  std::string path = temp_path("styles.xls");
  std::filesystem::remove(path);
  try {
    write(b, path);
    FAIL();
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 1004);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(XlsRoundTrip, UnwritableFolderIsAClearError) {
  try {
    write(full_workbook(), "/nonexistent-folder/x.xls");
    FAIL();
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 1004);
    EXPECT_NE(e.description().find("/nonexistent-folder/x.xls"), std::string::npos);
  }
}

}  // namespace
}  // namespace tally::xls
