#pragma once
// Shared pieces of the .xlsx tests: a scratch folder, a workbook holding
// every kind of content the system saves, and running the outside readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/doc/workbook.h"
#include "tests/support/command_output.h"

namespace tally::xlsx::test {

class TempDir {
 public:
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "xlsx_test_XXXXXX").string();
    if (!::mkdtemp(t.data())) throw std::runtime_error("mkdtemp");
    path_ = t;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using testing_support::command_output;

inline std::string script(const std::string& name) {
  return std::string(TALLY_SOURCE_DIR) + "/tests/platform/xlsx/" + name;
}

inline doc::Color rgb(uint32_t v) { return {doc::Color::Kind::Rgb, v, 0, 0}; }
inline doc::Color indexed(int i) { return {doc::Color::Kind::Indexed, 0, i, 0}; }
inline doc::Color theme(int i, double tint) { return {doc::Color::Kind::Theme, 0, i, tint}; }

inline doc::Cell cell(int32_t row, int32_t col, formula::Value v, std::string f = {},
                      uint32_t style = 0, bool array = false) {
  return doc::Cell{row, col, std::move(v), std::move(f), array, style};
}

// Every kind of content the system keeps in a workbook.
inline doc::Workbook sample_book() {
  doc::Workbook b;
  doc::Style s1;
  s1.font.bold = true, s1.font.italic = true, s1.font.size = 14, s1.font.name = "黑体";
  s1.font.color = indexed(3);
  doc::Style s2;
  s2.number_format = "0.00%";
  s2.left = s2.right = {doc::BorderStyle::Thin, indexed(5)};
  s2.top = s2.bottom = {doc::BorderStyle::Medium, indexed(5)};
  doc::Style s3;
  s3.number_format = "yyyy/m/d";
  doc::Style s4;
  s4.fill = {true, theme(4, 0.3999)};
  s4.font.color = rgb(0x112233);
  s4.halign = doc::HAlign::Center, s4.valign = doc::VAlign::Center, s4.wrap = true;
  b.styles = {doc::Style{}, s1, s2, s3, s4};

  doc::Sheet a;
  a.name = "登分表";
  a.cells = {
      cell(1, 1, std::string("学号"), {}, 1), cell(1, 2, std::string("姓名")),
      cell(1, 3, std::string("总分")), cell(1, 6, formula::Blank{}, {}, 4),
      cell(1, 7, std::string("a<b>&\"c\"")),
      cell(2, 1, 1010101.0), cell(2, 2, std::string("张三 ")), cell(2, 3, 95.5),
      cell(2, 4, std::string("张三 分"), "=B2&\"分\""),
      cell(2, 5, 191.0, "=SUM(C2:C3*1)", 0, true),
      cell(3, 1, true), cell(3, 2, rt::CellError::NA), cell(3, 3, 95.5, "=SUM(C2:C2)"),
      cell(3, 4, true, "=C2>90"), cell(3, 5, 0.875, {}, 2),
      cell(4, 4, rt::CellError::Div0, "=1/0"), cell(4, 5, 45000.0, {}, 3),
  };
  a.merges = {{5, 1, 6, 3}};
  a.col_widths = {{1, 12.5}, {3, 20}};
  a.col_styles = {{4, 2}};
  a.row_heights = {{1, 30}};
  a.default_col_width = 9;
  doc::ConditionalFormat cf;
  cf.ranges = {{1, 1, 4999, 18}};
  cf.formula = "=(CELL(\"row\")=ROW())+(CELL(\"col\")=COLUMN())";
  cf.format.bold = true, cf.format.italic = false;
  cf.format.font_color = rgb(0xFF0000);
  cf.format.fill_color = theme(5, 0.5999938962981048);
  cf.stop_if_true = true;
  cf.priority = 1;
  a.conditional_formats = {cf};
  a.controls = {doc::Control{"CommandButton1", "导入成绩", false, {2, 8, 3, 9}}};

  doc::Sheet t;
  t.name = "统计表";
  t.cells = {cell(1, 1, std::string("统计")), cell(2, 1, 191.0, "=登分表!C2*2")};
  b.sheets = {a, t};
  b.active_sheet = 1;
  return b;
}

}  // namespace tally::xlsx::test
