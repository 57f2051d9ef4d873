#include "platform/runtime/variant.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/error.h"

namespace tally::rt {
namespace {

TEST(Variant, NumberKindsAndTheirValues) {
  struct Case {
    Variant v;
    bool is_number;
    double value;
  };
  const std::vector<Case> cases = {
      {Variant(int16_t{-3}), true, -3}, {Variant(int32_t{70000}), true, 70000},
      {Variant(0.5f), true, 0.5},       {Variant(2.25), true, 2.25},
      {Date{46086.5}, true, 46086.5},   {Variant(), false, 0},
      {Variant(Null{}), false, 0},      {true, false, 0},
      {Variant("5"), false, 0},         {CellError::NA, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.v.type()));
    EXPECT_EQ(c.v.is_number(), c.is_number);
    if (c.is_number)
      EXPECT_EQ(c.v.number(), c.value);
    else
      EXPECT_THROW(c.v.number(), Error);
  }
}

TEST(Variant, CellErrorTexts) {
  struct Case {
    CellError e;
    const char* text;
  };
  const std::vector<Case> cases = {
      {CellError::Null, "#NULL!"}, {CellError::Div0, "#DIV/0!"}, {CellError::Value, "#VALUE!"},
      {CellError::Ref, "#REF!"},   {CellError::Name, "#NAME?"},  {CellError::Num, "#NUM!"},
      {CellError::NA, "#N/A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cell_error_text(c.e), c.text);
    CellError got = CellError::Null;
    EXPECT_TRUE(parse_cell_error(c.text, got)) << c.text;
    EXPECT_EQ(got, c.e);
  }
  CellError got = CellError::Null;
  EXPECT_TRUE(parse_cell_error("#div/0!", got));
  EXPECT_EQ(got, CellError::Div0);
  EXPECT_TRUE(parse_cell_error("#n/a", got));
  EXPECT_EQ(got, CellError::NA);
  for (const char* bad : {"#N/A ", "N/A", "", "#NA", "#VALUE", "#GETTING_DATA"})
    EXPECT_FALSE(parse_cell_error(bad, got)) << bad;
  EXPECT_EQ(cell_error_text(static_cast<CellError>(0x99)), "");
}

}  // namespace
}  // namespace tally::rt
