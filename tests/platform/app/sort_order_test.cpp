#include "platform/app/sort_order.h"

#include <gtest/gtest.h>

namespace tally::app {
namespace {

using formula::Blank;
using formula::Value;

std::vector<int32_t> order_of(const std::vector<Value>& keys, bool descending) {
  SortKey how;
  how.descending = descending;
  return sort_order(keys, how);
}

TEST(SortOrder, MixedKindsAscending) {
  // 0:"b" 1:TRUE 2:#N/A 3:blank 4:10 5:FALSE 6:"A" 7:2 8:#DIV/0!
  std::vector<Value> keys{std::string("b"), true, rt::CellError::NA,  Blank{}, 10.0, false,
                          std::string("A"), 2.0,  rt::CellError::Div0};
  // numbers, texts without regard to case, FALSE, TRUE, errors in their order, blank
  EXPECT_EQ(order_of(keys, false), (std::vector<int32_t>{7, 4, 6, 0, 5, 1, 2, 8, 3}));
}

TEST(SortOrder, MixedKindsDescendingKeepsBlanksLast) {
  std::vector<Value> keys{Blank{}, 1.0, std::string("x"), true, rt::CellError::Ref, 3.0};
  EXPECT_EQ(order_of(keys, true), (std::vector<int32_t>{4, 3, 2, 5, 1, 0}));
}

TEST(SortOrder, IsStable) {
  std::vector<Value> keys{5.0, 7.0, 5.0, 7.0, 5.0};
  EXPECT_EQ(order_of(keys, true), (std::vector<int32_t>{1, 3, 0, 2, 4}));
  EXPECT_EQ(order_of(keys, false), (std::vector<int32_t>{0, 2, 4, 1, 3}));
}

TEST(SortOrder, ChineseNamesByPinyin) {
  // zhang san, li si, wang wu, zhao liu
  std::vector<Value> keys{std::string("张三"), std::string("李四"), std::string("王五"),
                          std::string("赵六")};
  EXPECT_EQ(order_of(keys, false), (std::vector<int32_t>{1, 2, 0, 3}));
}

TEST(SortOrder, ChineseNamesByStroke) {
  // 王 has 4 strokes, 李 7, 张 7 (李 before 张 by their next strokes), 赵 9
  std::vector<Value> keys{std::string("赵"), std::string("王"), std::string("张"),
                          std::string("李")};
  SortKey how;
  how.stroke = true;
  std::vector<int32_t> got = sort_order(keys, how);
  EXPECT_EQ(got.front(), 1);
  EXPECT_EQ(got.back(), 0);
}

}  // namespace
}  // namespace tally::app
