// Formula and FormulaR1C1 read back from a cell holding a constant.
#include "test_app.h"

namespace tally::app {
namespace {

using testing_support::AppTest;

struct ConstantCase {
  rt::Variant value;
  const char* number_format;  // nullptr keeps General
  const char* formula;        // what Formula and FormulaR1C1 give
};

class ConstantFormula : public AppTest, public ::testing::WithParamInterface<ConstantCase> {};

TEST_P(ConstantFormula, ReadsAsTheMacroLanguageWritesIt) {
  const ConstantCase& c = GetParam();
  at("C3")->set_value(c.value);
  if (c.number_format) at("C3")->set_number_format(c.number_format);
  EXPECT_EQ(at("C3")->formula(), c.formula);
  EXPECT_EQ(at("C3")->formula_r1c1(), c.formula);
}

// 45292 is 2024-01-01, 45356 is 2024-03-05.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConstantFormula,
    ::testing::Values(ConstantCase{rt::Variant(45292.0), nullptr, "45292"},
                      ConstantCase{rt::Variant(45292.0), "yyyy/m/d", "1/1/2024"},
                      ConstantCase{rt::Variant(45356.0), "yyyy\"年\"m\"月\"d\"日\"", "3/5/2024"},
                      ConstantCase{rt::Variant(45356.75), "yyyy/m/d h:mm", "3/5/2024 6:00:00 PM"},
                      ConstantCase{rt::Variant(45356.5), "yyyy/m/d h:mm", "3/5/2024 12:00:00 PM"},
                      ConstantCase{rt::Variant(0.25), "h:mm", "6:00:00 AM"},
                      // A date assigned as a Date takes the short date format by itself.
                      ConstantCase{rt::Variant(rt::Date{45356}), nullptr, "3/5/2024"},
                      ConstantCase{rt::Variant(0.25), "0.00%", "0.25"},
                      ConstantCase{rt::Variant(-3.0), "yyyy/m/d", "-3"},  // no date shows it
                      ConstantCase{rt::Variant("至"), nullptr, "至"},
                      ConstantCase{rt::Variant(false), nullptr, "FALSE"},
                      ConstantCase{rt::Variant(rt::CellError::NA), "yyyy/m/d", "#N/A"}));

TEST_F(AppTest, FormulaOfAnEmptyOrComputedDateCell) {
  EXPECT_EQ(at("A1")->formula(), "");
  app->set_today([] { return 45356.0; });
  at("A2")->set_formula_r1c1("=today()");
  EXPECT_EQ(at("A2")->formula(), "=TODAY()");  // the formula, not its date
  at("A2")->set_value(at("A2")->value());      // frozen: the date stays a date
  EXPECT_EQ(at("A2")->formula(), "3/5/2024");
}

}  // namespace
}  // namespace tally::app
