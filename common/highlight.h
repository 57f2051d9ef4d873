#pragma once
// The row-and-column highlight that the `tiaoj` method of the class
// statistics, grade merge and workbook opening classes gives the score sheet:
// one expression condition that marks the row and the column of the current
// cell. The classes differ only in the form below; the steps are shared.
#include <string_view>

#include "platform/runtime/variant.h"

namespace tally::common {

// The condition's formula: true in every cell that shares its row or its
// column with the cell CELL() reports.
inline constexpr std::string_view kHighlightFormula =
    "=(CELL(\"row\")=ROW())+(CELL(\"col\")=COLUMN())";

// How the condition is coloured.
enum class HighlightMarks {
  // Red font (Color, TintAndShade 0) on theme accent 5, tinted 0.599963377788629.
  ThemeFill,
  // As ThemeFill, but the fill gets no theme colour: the builds against the
  // older object library set only the pattern colour and the tint.
  UnthemedFill,
  // Font colour index 3 and fill colour index 34, nothing else.
  ColorIndexes,
};

struct HighlightForm {
  // The A1 literal of the highlighted range, passed on exactly as written.
  std::string_view range;
  // Screen updating off and sheet 1 of the active workbook selected before
  // errors are passed over: a failure of either ends the routine and reaches
  // the caller. Without it every step, from the first, is passed over and
  // the routine works on whatever sheet is active.
  bool selects_first_sheet;
  // Every conditional format of the sheet is deleted before the highlight is
  // added; otherwise the existing ones stay, after the new one.
  bool deletes_conditions;
  // The new condition is moved to the top of the sheet's conditions.
  bool first_priority;
  HighlightMarks marks;
};

// The forms of the three classes and their builds (edition 1 shares edition 3's).
inline constexpr HighlightForm kClassStatsHighlight{"A1:r4999", false, true, true,
                                                    HighlightMarks::ThemeFill};
inline constexpr HighlightForm kClassStatsHighlight2{"A1:r4999", false, true, true,
                                                     HighlightMarks::UnthemedFill};
inline constexpr HighlightForm kGradeMergeHighlight{"A1:q4999", true, false, true,
                                                    HighlightMarks::ThemeFill};
inline constexpr HighlightForm kGradeMergeHighlight2{"A1:q4999", true, false, true,
                                                     HighlightMarks::UnthemedFill};
inline constexpr HighlightForm kWorkbookOpenHighlight{"A1:r4999", true, true, true,
                                                      HighlightMarks::ThemeFill};
inline constexpr HighlightForm kWorkbookOpenHighlight2{"A1:r4999", true, true, false,
                                                       HighlightMarks::ColorIndexes};

// `RowColumnHighlight` on the application that `xlapp` (a class's XLAPP
// member) holds. The member is looked at by every step, so a member that
// holds Nothing fails each step as the language would: passed over where the
// form passes over errors, error 91 to the caller where it does not.
// Whenever the routine runs to its end, screen updating is on.
void row_column_highlight(const rt::Variant& xlapp, const HighlightForm& form);

}  // namespace tally::common
