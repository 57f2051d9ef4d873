#include "platform/runtime/compare.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/error.h"

namespace tally::rt {
namespace {

constexpr int kOk = 0;

// A result of a comparison, or the error number that made it fail.
template <class F>
std::pair<int, int> outcome(F&& f) {
  try {
    return {static_cast<int>(f()), kOk};
  } catch (const Error& e) {
    return {0, e.number()};
  }
}

TEST(Compare, AgainstAFixedTextTheCellIsText) {
  struct Case {
    Variant cell;
    const char* text;
    bool equal;
    int error;
  };
  const std::vector<Case> cases = {
      {Variant(), "", true, kOk},
      {Variant(), "0", false, kOk},
      {0.6 * 150, "90", true, kOk},
      {0.6 * 22, "13.2", true, kOk},
      {0.6 * 53, "31.8", true, kOk},
      {90.0, "90.0", false, kOk},
      {Variant(int16_t{5}), "5", true, kOk},
      {Variant("语文"), "语文", true, kOk},
      {Variant("abc"), "ABC", false, kOk},  // exact, case-sensitive
      {Variant("abc "), "abc", false, kOk},
      {true, "True", true, kOk},
      {false, "False", true, kOk},
      {true, "TRUE", false, kOk},
      {Date{46086}, "2026/3/5", true, kOk},
      {CellError::NA, "#N/A", false, err::kTypeMismatch},
      {CellError::Div0, "", false, err::kTypeMismatch},
      {Variant(Null{}), "", false, err::kInvalidNull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(outcome([&] { return equals_text(c.cell, c.text); }),
              std::make_pair(c.error ? 0 : int(c.equal), c.error));
  }
}

TEST(Compare, TextOrderIsBinary) {
  EXPECT_LT(compare_text(Variant("B"), "a"), 0);  // upper case before lower case
  EXPECT_GT(compare_text(Variant("b"), "B"), 0);
  EXPECT_LT(compare_text(10.0, "9"), 0);  // as texts, "10" sorts before "9"
  EXPECT_LT(compare_text(Variant(), "a"), 0);
  EXPECT_EQ(compare_text(Variant("分数段"), "分数段"), 0);
}

TEST(Compare, AgainstAFixedNumberTheCellIsANumber) {
  struct Case {
    Variant cell;
    double number;
    int order;
    int error;
  };
  const std::vector<Case> cases = {
      {Variant(), 0, 0, kOk},
      {Variant(), 1, -1, kOk},
      {60.0, 60, 0, kOk},
      {59.5, 60, -1, kOk},
      {60.5, 60, 1, kOk},
      {Variant("60"), 60, 0, kOk},  // a numeric text compares as its number
      {Variant(" 60 "), 60, 0, kOk},
      {Variant("1e2"), 100, 0, kOk},
      {Variant("9"), 10, -1, kOk},  // numerically, not as texts
      {Variant(int16_t{5}), 5, 0, kOk},
      {Variant(0.5f), 0.5, 0, kOk},
      {true, -1, 0, kOk},
      {Date{46086}, 46086, 0, kOk},
      {Variant("abc"), 60, 0, err::kTypeMismatch},
      {Variant(""), 0, 0, err::kTypeMismatch},  // an empty text is not an empty cell
      {Variant("缺考"), 0, 0, err::kTypeMismatch},
      {CellError::NA, 0, 0, err::kTypeMismatch},
      {Variant(Null{}), 0, 0, err::kInvalidNull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(outcome([&] { return compare_number(c.cell, c.number); }),
              std::make_pair(c.order, c.error));
    EXPECT_EQ(outcome([&] { return equals_number(c.cell, c.number); }),
              std::make_pair(c.error ? 0 : int(c.order == 0), c.error));
  }
}

TEST(Compare, TwoCellValues) {
  struct Case {
    Variant a, b;
    bool equal;
    int order;  // compare_cells(a, b)
    int error;
  };
  const std::vector<Case> cases = {
      {Variant(), Variant(), true, 0, kOk},
      {Variant(), 0.0, true, 0, kOk},
      {0.0, Variant(), true, 0, kOk},
      {Variant(), Variant(""), true, 0, kOk},
      {Variant(), 1.0, false, -1, kOk},
      {Variant(), -1.0, false, 1, kOk},
      {Variant(), Variant(" "), false, -1, kOk},
      {5.0, Variant(int16_t{5}), true, 0, kOk},
      {Date{46086}, 46086.0, true, 0, kOk},
      {2.0, 10.0, false, -1, kOk},
      // A number never equals a text, and sorts before it.
      {5.0, Variant("5"), false, -1, kOk},
      {Variant("5"), 5.0, false, 1, kOk},
      {0.0, Variant(""), false, -1, kOk},
      {1.0, Variant("0"), false, -1, kOk},
      {Variant("a"), Variant("a"), true, 0, kOk},
      {Variant("a"), Variant("A"), false, 1, kOk},
      {Variant("10"), Variant("9"), false, -1, kOk},
      // A Boolean is the number -1 or 0, as in the language.
      {true, -1.0, true, 0, kOk},
      {false, Variant(), true, 0, kOk},
      {true, Variant("True"), false, -1, kOk},
      {CellError::NA, CellError::NA, false, 0, err::kTypeMismatch},
      {CellError::NA, 1.0, false, 0, err::kTypeMismatch},
      {1.0, CellError::Div0, false, 0, err::kTypeMismatch},
      {Variant(), CellError::Ref, false, 0, err::kTypeMismatch},
      {Variant("x"), Variant(Null{}), false, 0, err::kInvalidNull},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(outcome([&] { return cells_equal(c.a, c.b); }),
              std::make_pair(c.error ? 0 : int(c.equal), c.error));
    EXPECT_EQ(outcome([&] { return compare_cells(c.a, c.b); }), std::make_pair(c.order, c.error));
  }
}

}  // namespace
}  // namespace tally::rt
