// Write, read, write, read: the workbook comes back as it was written.
#include <gtest/gtest.h>

#include "platform/runtime/error.h"
#include "platform/xlsx/xlsx.h"
#include "platform/xlsx/zip.h"
#include "tests/platform/xlsx/fixture.h"

namespace tally::xlsx {
namespace {

using test::TempDir;

TEST(RoundTrip, EverythingTheModelHoldsComesBack) {
  TempDir dir;
  doc::Workbook book = test::sample_book();
  book.kept_parts["xl/vbaProject.bin"] = std::string("VBA\0project\xff", 12);
  write(book, dir.file("a.xlsm"));
  doc::Workbook first = read(dir.file("a.xlsm"));
  // The writer supplies a theme for the theme colours; everything else is
  // what was written.
  ASSERT_EQ(first.kept_parts.count("xl/theme/theme1.xml"), 1u);
  doc::Workbook compare = first;
  compare.kept_parts.erase("xl/theme/theme1.xml");
  EXPECT_EQ(compare.sheets[0], book.sheets[0]);
  EXPECT_EQ(compare.sheets[1], book.sheets[1]);
  EXPECT_EQ(compare.styles, book.styles);
  EXPECT_EQ(compare.active_sheet, 1);
  EXPECT_EQ(compare.kept_parts, book.kept_parts);

  write(first, dir.file("b.xlsm"));
  EXPECT_EQ(read(dir.file("b.xlsm")), first);
}

TEST(RoundTrip, TextsKeepEveryCharacter) {
  const std::string texts[] = {" ", "  lead", "trail\n", "tab\tin", "_x0041_", "\x01ctrl", "a\r\nb"};
  doc::Workbook book;
  doc::Sheet s;
  s.name = "T";
  int32_t row = 1;
  for (const auto& t : texts) {
    s.cells.push_back(test::cell(row, 1, t));             // a constant: shared string
    s.cells.push_back(test::cell(row, 2, t, "=A" + std::to_string(row)));  // a cached result
    ++row;
  }
  book.sheets = {s};
  TempDir dir;
  write(book, dir.file("t.xlsx"));
  doc::Workbook read_back = read(dir.file("t.xlsx"));
  const doc::Sheet& back = read_back.sheets.at(0);
  ASSERT_EQ(back.cells.size(), s.cells.size());
  for (size_t i = 0; i < s.cells.size(); ++i) EXPECT_EQ(back.cells[i], s.cells[i]) << i;
}

TEST(RoundTrip, TheExtensionDecidesOnMacros) {
  struct Case {
    const char* file;
    bool with_project;
    bool macro_type;   // the workbook part is macro-enabled
    bool project_kept;
  };
  const Case cases[] = {
      {"a.xlsx", true, false, false},  // an .xlsx cannot hold macros: dropped
      {"b.xlsm", true, true, true},
      {"c.xlsm", false, true, false},
      {"d.XLSM", true, true, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    doc::Workbook book = test::sample_book();
    if (c.with_project) book.kept_parts["xl/vbaProject.bin"] = "VBA";
    std::string path = dir.file(c.file);
    write(book, path);
    detail::ZipReader zip(test::read_bytes(path), path);
    std::string types = zip.read("[Content_Types].xml");
    EXPECT_EQ(types.find("macroEnabled.main+xml") != std::string::npos, c.macro_type) << c.file;
    EXPECT_EQ(read(path).kept_parts.count("xl/vbaProject.bin"), c.project_kept ? 1u : 0u) << c.file;
  }
}

TEST(Write, RefusesABrokenModelAndKeepsTheOldFile) {
  TempDir dir;
  std::string path = dir.file("keep.xlsx");
  write(test::sample_book(), path);
  std::string before = test::read_bytes(path);
  struct Case {
    const char* what;
    void (*spoil)(doc::Workbook&);
  };
  const Case cases[] = {
      {"no sheets", [](doc::Workbook& b) { b.sheets.clear(); }},
      {"active sheet missing", [](doc::Workbook& b) { b.active_sheet = 2; }},
      {"style missing", [](doc::Workbook& b) { b.sheets[0].cells[0].style = 99; }},
      {"cell off the sheet", [](doc::Workbook& b) { b.sheets[1].cells[0].col = 16385; }},
      {"merge off the sheet", [](doc::Workbook& b) { b.sheets[0].merges[0].row2 = 0; }},
      {"sheet names alike", [](doc::Workbook& b) { b.sheets[0].name = "Data", b.sheets[1].name = "DATA"; }},
      {"sheet name with a colon", [](doc::Workbook& b) { b.sheets[1].name = "a:b"; }},
  };
  for (const auto& c : cases) {
    doc::Workbook b = test::sample_book();
    c.spoil(b);
    try {
      write(b, path);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), 1004) << c.what;
    }
    EXPECT_EQ(test::read_bytes(path), before) << c.what;
  }
}

TEST(Write, UnwritableFolderIsA1004) {
  try {
    write(test::sample_book(), "/nonexistent-folder/x.xlsx");
    FAIL() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 1004);
    EXPECT_NE(e.description().find("/nonexistent-folder/x.xlsx"), std::string::npos);
  }
}

}  // namespace
}  // namespace tally::xlsx
