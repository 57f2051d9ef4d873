// Formula tokens: compiled bytes checked against the token layouts, and the
// A1 text that comes back from them.
#include "platform/xls/formula_codec.h"

#include <gtest/gtest.h>

#include "platform/runtime/error.h"

namespace tally::xls::detail {
namespace {

const std::vector<std::string> kSheets = {"登分表", "统计表", "My Sheet"};

struct EncodeCase {
  const char* text;
  int32_t row, col;
  FormulaUse use;
  std::vector<uint8_t> rgce, extra;
};

TEST(XlsFormulaEncode, TokensFollowTheLayouts) {
  const EncodeCase cases[] = {
      {"=A1", 1, 1, FormulaUse::Cell, {0x44, 0, 0, 0, 0xC0}, {}},
      {"=SUM($A$1:B2)",
       1,
       1,
       FormulaUse::Cell,
       {0x25, 0, 0, 1, 0, 0, 0, 1, 0xC0, 0x42, 1, 4, 0},
       {}},
      {"=1+2.5", 1, 1, FormulaUse::Cell, {0x1E, 1, 0, 0x1F, 0, 0, 0, 0, 0, 0, 4, 0x40, 0x03}, {}},
      {"=\"ab\"&TRUE", 1, 1, FormulaUse::Cell, {0x17, 2, 0, 'a', 'b', 0x1D, 1, 0x08}, {}},
      {"=LEFT(A1,1)",
       1,
       1,
       FormulaUse::Cell,
       {0x44, 0, 0, 0, 0xC0, 0x1E, 1, 0, 0x42, 2, 115, 0},
       {}},
      {"=ROUND(A1,2)", 1, 1, FormulaUse::Cell, {0x44, 0, 0, 0, 0xC0, 0x1E, 2, 0, 0x41, 27, 0}, {}},
      {"=TODAY()", 1, 1, FormulaUse::Cell, {0x19, 1, 0, 0, 0x41, 221, 0}, {}},
      {"=-A1%", 1, 1, FormulaUse::Cell, {0x44, 0, 0, 0, 0xC0, 0x13, 0x14}, {}},
      {"=A2>$B$1", 2, 1, FormulaUse::Condition, {0x4C, 0, 0, 0, 0xC0, 0x4C, 0, 0, 1, 0, 0x0D}, {}},
      {"=C5", 3, 2, FormulaUse::Condition, {0x4C, 2, 0, 1, 0xC0}, {}},
      {"=A1", 3, 2, FormulaUse::Condition, {0x4C, 0xFE, 0xFF, 0xFF, 0xC0}, {}},
      {"=统计表!B3", 1, 1, FormulaUse::Cell, {0x5A, 1, 0, 2, 0, 1, 0xC0}, {}},
      {"='My Sheet'!A1:A2", 1, 1, FormulaUse::Cell, {0x5B, 2, 0, 0, 0, 1, 0, 0, 0xC0, 0, 0xC0}, {}},
      {"=SUMPRODUCT((A1:A2>1)*1)",
       1,
       1,
       FormulaUse::Cell,
       {0x65, 0,    0,    1,    0, 0, 0xC0, 0,    0xC0, 0x1E, 1,
        0,    0x0D, 0x15, 0x1E, 1, 0, 0x05, 0x42, 1,    228,  0},
       {}},
      {"=SUM({1,2;3,\"a\"})",
       1,
       1,
       FormulaUse::Cell,
       {0x60, 0, 0, 0, 0, 0, 0, 0, 0x42, 1, 4, 0},
       {1, 1, 0,    0x01, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x01, 0, 0, 0, 0,  0,
        0, 0, 0x40, 0x01, 0, 0, 0, 0, 0, 0, 8,    0x40, 0x02, 1, 0, 0, 'a'}},
  };
  for (const EncodeCase& c : cases) {
    Tokens t = encode_formula(c.text, c.row, c.col, c.use, kSheets);
    EXPECT_EQ(t.rgce, c.rgce) << c.text;
    EXPECT_EQ(t.extra, c.extra) << c.text;
  }
}

TEST(XlsFormulaEncode, WhatTheFormatLacksIsError1004) {
  const char* bad[] = {"=IFERROR(A1,0)", "=COUNTIFS(A:A,1)", "=A1048576", "=XFD1", "=SUM(A1",
                       "=无此表!A1",     "=LEFT()",          "=MyName+1", "A1",    "=\"unclosed"};
  for (const char* f : bad) {
    try {
      encode_formula(f, 1, 1, FormulaUse::Cell, kSheets);
      ADD_FAILURE() << f;
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), 1004) << f;
    }
  }
  EXPECT_THROW(encode_formula("=统计表!A1", 1, 1, FormulaUse::Condition, kSheets), rt::Error);
}

std::string decode(const std::vector<uint8_t>& rgce, int32_t row = 1, int32_t col = 1,
                   const std::vector<uint8_t>& extra = {}) {
  std::vector<int> ext = {0, 1, 2};
  DecodeContext ctx{&kSheets, &ext, nullptr, row, col};
  Reader x(extra.data(), extra.size());
  return decode_formula(rgce.data(), rgce.size(), x, ctx);
}

TEST(XlsFormulaDecode, TextComesBackInTheApplicationsForm) {
  const char* texts[] = {"=A1",
                         "=SUM($A$1:B2)",
                         "=IF(A1>=60,\"及格\",\"不及格\")",
                         "=COUNTIF(登分表!C:C,\">=60\")/COUNT(登分表!C2:C99)",
                         "=INDEX(统计表!A1:Q9,MATCH(MAX(B1:B9),B1:B9,0),1)",
                         "=HLOOKUP(\"x\",'My Sheet'!$A$1:$Q$2,2,FALSE)",
                         "=SUMPRODUCT((A1:A9>=60)*(B1:B9=\"一班\"))",
                         "=-(1+2)^3%&\"a\"\"b\"",
                         "=CELL(\"row\")+ROW()+COLUMN(A1)",
                         "=SUM({1,2;3,\"a\"})",
                         "=SUMIF(A1:A9,\"<>\",B1:B9)+#N/A",
                         "=$A1+A$1+1.5E+20"};
  for (const char* t : texts) {
    Tokens tk = encode_formula(t, 5, 5, FormulaUse::Cell, kSheets);
    EXPECT_EQ(decode(tk.rgce, 5, 5, tk.extra), t);
  }
}

TEST(XlsFormulaDecode, TokensOtherWritersUse) {
  struct Case {
    std::vector<uint8_t> rgce;
    int32_t row, col;
    const char* text;
  } cases[] = {
      // tAttrSum: SUM of one argument written as an attribute.
      {{0x25, 0, 0, 4, 0, 0, 0xC0, 0, 0xC0, 0x19, 0x10, 0, 0}, 1, 1, "=SUM(A1:A5)"},
      // tAttrSpace before an operand, tAttrIf/tAttrGoto around IF's branches.
      {{0x19, 0x40, 0, 1,    0x1E, 1, 0, 0x19, 0x02, 4, 0,
        0x1E, 2,    0, 0x19, 0x08, 3, 0, 0x42, 2,    1, 0},
       1,
       1,
       "=IF(1,2)"},
      // Shared-formula offsets: one row up, same column, from C3.
      {{0x2C, 0xFF, 0xFF, 0, 0xC0}, 3, 3, "=C2"},
      // Whole columns and rows, and a reference made invalid.
      {{0x25, 0, 0, 0xFF, 0xFF, 0, 0x40, 1, 0x40}, 1, 1, "=A:B"},
      {{0x2A, 0, 0, 0, 0}, 1, 1, "=#REF!"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.rgce, c.row, c.col), c.text);
}

TEST(XlsFormulaDecode, MalformedTokensAreDamaged) {
  const std::vector<uint8_t> bad[] = {
      {0x03},                       // an operator without operands
      {0x44, 0, 0},                 // a reference cut short
      {0x1E, 1, 0, 0x1E, 2, 0},     // two expressions left
      {0x5A, 9, 0, 0, 0, 0, 0},     // a sheet reference that does not exist
      {0x60, 0, 0, 0, 0, 0, 0, 0},  // an array constant without its data
  };
  for (const auto& b : bad) EXPECT_THROW(decode(b), Damaged);
  EXPECT_THROW(decode({0x41, 0xFF, 0x7F}), UnsupportedFormula);
}

}  // namespace
}  // namespace tally::xls::detail
