#include "test_app.h"

namespace tally::app {
namespace {

using testing_support::AppTest;

TEST_F(AppTest, SortByTotalDescendingMovesFormulasAndFormats) {
  // name, score, and a rank-like formula reading its own row
  column("A2", {"张三", "李四", "王五", "赵六"});
  column("B2", {80.0, 95.0, 80.0, 60.0});
  at("C2:C5")->set_formula_r1c1("=RC[-1]+1");
  at("A3")->font()->set_bold(true);  // 李四's row
  SortArgs args;
  args.key1 = at("B2");
  args.order1 = xlDescending;
  args.header = xlNo;
  at("A2:C5")->sort(args);
  const char* names[] = {"李四", "张三", "王五", "赵六"};  // ties keep their order
  double scores[] = {95, 80, 80, 60};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ws->cells(2 + i, 1)->value(), rt::Variant(names[i]));
    EXPECT_EQ(ws->cells(2 + i, 3)->value(), rt::Variant(scores[i] + 1));
    EXPECT_EQ(ws->cells(2 + i, 3)->formula_r1c1(), "=RC[-1]+1");
  }
  EXPECT_TRUE(at("A2")->font()->bold());
  EXPECT_FALSE(at("A3")->font()->bold());
}

TEST_F(AppTest, SortChineseNamesByPinyin) {
  column("A1", {"张三", "李四", "王五", "赵六"});
  SortArgs args;
  args.key1 = at("A1");
  args.sort_method = xlPinYin;
  at("A1:A4")->sort(args);
  const char* want[] = {"李四", "王五", "张三", "赵六"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ws->cells(1 + i, 1)->value(), rt::Variant(want[i]));
}

TEST_F(AppTest, SortMixedKindsWithBlanksLast) {
  column("A1", {"b", true, "", 2.0, false, "A", 1.0});
  SortArgs args;
  args.key1 = at("A1");
  at("A1:A7")->sort(args);
  std::vector<rt::Variant> want{1.0, 2.0, "A", "b", false, true, rt::Variant()};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ws->cells(1 + i, 1)->value(), want[i]) << i;
}

TEST_F(AppTest, SortHeaderRows) {
  column("A1", {"总分", 3.0, 1.0, 2.0});
  SortArgs args;
  args.key1 = at("A1");
  args.header = xlGuess;  // a text above numbers reads as a header
  at("A1:A4")->sort(args);
  EXPECT_EQ(at("A1")->value(), rt::Variant("总分"));
  EXPECT_EQ(at("A2")->value(), rt::Variant(1.0));
  args.header = xlYes;
  args.order1 = xlDescending;
  at("A1:A4")->sort(args);
  EXPECT_EQ(at("A1")->value(), rt::Variant("总分"));
  EXPECT_EQ(at("A2")->value(), rt::Variant(3.0));
}

TEST_F(AppTest, SortKeyOutsideTheRangeFails) {
  column("A1", {2.0, 1.0});
  SortArgs args;
  args.key1 = at("D1");
  EXPECT_EQ(testing_support::error_of([&] { at("A1:B2")->sort(args); }), 1004);
  EXPECT_EQ(at("A1")->value(), rt::Variant(2.0));
}

struct GuessCase {
  const char* name;
  std::vector<rt::Variant> keys;   // A1 down
  std::vector<rt::Variant> after;  // A1 down after an ascending sort
};

class SortGuess : public AppTest, public ::testing::WithParamInterface<GuessCase> {};

// xlGuess takes the first row as a header only for a text above keys that
// are all numbers (blanks aside); anything else sorts every row.
TEST_P(SortGuess, TakesATextOverNumbersAsTheHeader) {
  const GuessCase& c = GetParam();
  column("A1", c.keys);
  SortArgs args;
  args.key1 = at("A1");
  args.header = xlGuess;
  at("A1:A5")->sort(args);
  for (size_t i = 0; i < c.after.size(); ++i) {
    EXPECT_EQ(ws->cells(static_cast<int32_t>(i) + 1, 1)->value(), c.after[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortGuess,
    ::testing::Values(
        GuessCase{"TextOverNumbers", {"总分", 3.0, 1.0, 2.0}, {"总分", 1.0, 2.0, 3.0}},
        GuessCase{
            "TextOverNumbersAndBlank", {"总分", 2.0, "", 1.0}, {"总分", 1.0, 2.0, rt::Variant()}},
        GuessCase{"AllTexts", {"b", "c", "a"}, {"a", "b", "c"}},
        GuessCase{"TextOverMixed", {"b", "a", 1.0}, {1.0, "a", "b"}},
        GuessCase{"AllNumbers", {3.0, 1.0, 2.0}, {1.0, 2.0, 3.0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, SortArgumentsTheSystemNeverUsesFail) {
  column("A1", {2.0, 1.0});
  column("B1", {4.0, 3.0});
  SortArgs args;
  args.key1 = at("A1");
  args.orientation = xlLeftToRight;
  EXPECT_EQ(testing_support::error_of([&] { at("A1:B2")->sort(args); }), 1004);
  args.orientation = xlTopToBottom;
  args.order1 = 3;
  EXPECT_EQ(testing_support::error_of([&] { at("A1:B2")->sort(args); }), 1004);
  EXPECT_EQ(at("A1")->value(), rt::Variant(2.0));
  EXPECT_EQ(at("B1")->value(), rt::Variant(4.0));
}

TEST_F(AppTest, SortErrorValuesAfterTruthValuesAndKeepTheirOrder) {
  column("A1", {rt::Variant(rt::CellError::Div0), true, "", rt::Variant(rt::CellError::NA), 5.0});
  column("B1", {1.0, 2.0, 3.0, 4.0, 5.0});  // where each row came from
  SortArgs args;
  args.key1 = at("A1");
  for (int32_t order : {xlAscending, xlDescending}) {
    args.order1 = order;
    at("A1:B5")->sort(args);
    EXPECT_TRUE(at("A5")->value().is_empty()) << order;  // blanks last both ways
  }
  // Descending: errors first, in the order they had; then TRUE, then 5.
  const double from[] = {1, 4, 2, 5, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ws->cells(i + 1, 2)->value(), rt::Variant(from[i])) << i;
}

}  // namespace
}  // namespace tally::app
