#pragma once
// What the row-and-column highlight must look like on a sheet, written out
// from the application's documented property values.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/app.h"

namespace tally::testing_support {

// The three ways the deliverables colour the highlight.
enum class Marks {
  Theme,     // red font, fill of theme accent 5 tinted 0.599963377788629
  Unthemed,  // red font, a fill without theme colour
  Indexes,   // font colour index 3, fill colour index 34
};

inline constexpr const char* kFormula = "=(CELL(\"row\")=ROW())+(CELL(\"col\")=COLUMN())";

// A1:R4999 and A1:Q4999.
inline constexpr app::Rect kColumnsToR{1, 1, 4999, 18};
inline constexpr app::Rect kColumnsToQ{1, 1, 4999, 17};

inline void expect_highlight(const rt::Ref<app::FormatCondition>& c, const app::Rect& range,
                             Marks marks) {
  ASSERT_TRUE(c);
  EXPECT_EQ(c->type(), 2);
  EXPECT_EQ(c->formula1(), kFormula);
  ASSERT_EQ(c->ranges().size(), 1u);
  EXPECT_EQ(c->ranges()[0], range);
  EXPECT_TRUE(c->stop_if_true());
  auto font = c->font();
  auto interior = c->interior();
  EXPECT_TRUE(font->bold());
  EXPECT_FALSE(font->italic());
  switch (marks) {
    case Marks::Theme:
    case Marks::Unthemed:
      EXPECT_EQ(font->color(), 255);  // RGB(255, 0, 0)
      EXPECT_EQ(font->tint_and_shade(), 0.0);
      EXPECT_EQ(interior->pattern_color_index(), -4105);
      if (marks == Marks::Theme) {
        EXPECT_EQ(interior->theme_color(), 9);
        EXPECT_EQ(interior->tint_and_shade(), 0.599963377788629);
      } else {
        const auto& fill = c->format().fill_color;
        EXPECT_FALSE(fill && fill->kind == doc::Color::Kind::Theme);
      }
      break;
    case Marks::Indexes:
      EXPECT_EQ(font->color_index(), 3);
      EXPECT_EQ(interior->color_index(), 34);
      break;
  }
}

// The highlighted range is the selection of its sheet, with A1 active.
inline void expect_selected(const app::Worksheet& ws, const app::Rect& range) {
  ASSERT_EQ(ws.selection().size(), 1u);
  EXPECT_EQ(ws.selection()[0], range);
  EXPECT_EQ(ws.active_cell().row, 1);
  EXPECT_EQ(ws.active_cell().col, 1);
}

}  // namespace tally::testing_support
