#include "common/highlight.h"

#include <string>

#include "common/excel.h"
#include "platform/app/app.h"
#include "platform/runtime/passover.h"

namespace tally::common {

namespace {

// -16776961 is &HFF0000FF: the application reads only its low three bytes, red.
constexpr int32_t kRedFont = -16776961;
constexpr double kFillTint = 0.599963377788629;
constexpr int32_t kRedFontIndex = 3;
constexpr int32_t kFillIndex = 34;

using Cond = rt::Ref<app::FormatCondition>;

// Condition 1 of the selection, looked up afresh by each step that uses it,
// as the statements of a With block on it would fail one by one.
Cond first_condition(const rt::Variant& xlapp) {
  return application(xlapp)->selection()->format_conditions()->item(1);
}

void set_font(rt::PassOver& run, const rt::Variant& xlapp, HighlightMarks marks) {
  auto font = [&] { return first_condition(xlapp)->font(); };
  run.step([&] { font()->set_bold(true); });
  run.step([&] { font()->set_italic(false); });
  if (marks == HighlightMarks::ColorIndexes) {
    run.step([&] { font()->set_color_index(kRedFontIndex); });
    return;
  }
  run.step([&] { font()->set_color(kRedFont); });
  run.step([&] { font()->set_tint_and_shade(0); });
}

void set_interior(rt::PassOver& run, const rt::Variant& xlapp, HighlightMarks marks) {
  auto interior = [&] { return first_condition(xlapp)->interior(); };
  if (marks == HighlightMarks::ColorIndexes) {
    run.step([&] { interior()->set_color_index(kFillIndex); });
    return;
  }
  run.step([&] { interior()->set_pattern_color_index(app::xlAutomatic); });
  if (marks == HighlightMarks::ThemeFill) {
    run.step([&] { interior()->set_theme_color(app::xlThemeColorAccent5); });
  }
  run.step([&] { interior()->set_tint_and_shade(kFillTint); });
}

}  // namespace

void row_column_highlight(const rt::Variant& xlapp, const HighlightForm& form) {
  auto xl = [&] { return application(xlapp); };
  if (form.selects_first_sheet) {
    xl()->set_screen_updating(false);            // 3.
    xl()->sheets()->item(int32_t{1})->select();  // S.
  }
  rt::PassOver run;  // 1.
  if (form.deletes_conditions) {
    run.step([&] { xl()->cells()->format_conditions()->delete_(); });  // 2.
  }
  if (!form.selects_first_sheet) {
    run.step([&] { xl()->set_screen_updating(false); });  // 3.
  }
  run.step([&] { xl()->range(form.range)->select(); });  // 4.
  run.step([&] {                                         // 5.
    xl()->selection()->format_conditions()->add(app::xlExpression, {},
                                                std::string(kHighlightFormula));
  });
  if (form.first_priority) {
    run.step([&] {  // 6.
      auto conditions = xl()->selection()->format_conditions();
      conditions->item(conditions->count())->set_first_priority();
    });
  }
  set_font(run, xlapp, form.marks);                                   // 7.
  set_interior(run, xlapp, form.marks);                               // 8.
  run.step([&] { first_condition(xlapp)->set_stop_if_true(true); });  // 9.
  run.step([&] { xl()->set_screen_updating(true); });                 // 10.
}

}  // namespace tally::common
