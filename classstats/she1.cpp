// she1: the class statistics run, its 21 steps in order. Steps 1 to 7 let
// any failure reach the caller; from step 8 on every step is passed over.
#include <exception>

#include "classstats/score_sheet.h"
#include "classstats/tallycalc.h"
#include "common/excel.h"
#include "common/last_used.h"
#include "common/server.h"
#include "platform/app/app.h"
#include "platform/runtime/compare.h"
#include "platform/ui/user_interface.h"

namespace tally::classstats {

namespace {

using rt::Ref;

constexpr const char* kDone =
    "提示：已经为您算好成绩，点击“确定”后为您导出成绩表，该表与本工作簿在同一文件夹下";
constexpr const char* kNoStudents = "提示：登分表中还没有学生姓名，没有可以统计的成绩";

Ref<app::Workbook> active_book(const app::Application& app) {
  Ref<app::Workbook> wb = app.active_workbook();
  if (!wb) throw rt::Error(rt::err::kObjectNotSet);
  return wb;
}

// A step that waits for the person. When nobody can answer (the answers
// file holds a wrong line, the terminal's input ended) the whole call ends:
// that is no failing step to pass over.
template <class F>
bool interactive_step(rt::PassOver& run, F&& f) {
  std::exception_ptr nobody;
  const bool done = run.step([&] {
    try {
      f();
    } catch (const ui::InteractionError&) {
      nobody = std::current_exception();
    }
  });
  if (nobody) std::rethrow_exception(nobody);
  return done;
}

// A step whose failure the person must hear about, although the run goes on.
template <class F>
void step_told(rt::PassOver& run, app::Application& app, const std::string& what, F&& f) {
  if (interactive_step(run, std::forward<F>(f))) return;
  const std::string why = run.last_failure() ? run.last_failure()->description : "";
  interactive_step(run, [&] { app.msg_box(what + why); });
}

}  // namespace

void Tallycalc::she1() {
  // 1.
  XLAPP_ = rt::Variant(common::bind_running_excel());
  Ref<app::Application> app = common::application(XLAPP_);
  // 2.
  app->set_screen_updating(false);
  // 3.
  ScoreSheetRun sheet(app);
  if (sheet.r() < 2) {
    // No student row: nothing to compute, and the header row must stay as it is.
    app->set_screen_updating(true);
    app->msg_box(kNoStudents);
    return;
  }
  // 4.
  if (!rt::equals_text(sheet.score()->range("c5014")->value(), "嗯")) sheet.comprehensive_sums();
  // 5.
  sheet.total(rt::equals_text(sheet.score()->range("c5014")->value(), "嗯"));
  // 6.
  sheet.rank();
  // 7.
  sheet.select_student_rows();
  // 8.
  rt::PassOver run;
  // 9.
  run.step([&] { sheet.sort_by_total(); });
  // 10.
  sheet.mark_absent(run);
  // 11.
  run.step([&] { shanb(); });
  run.step([&] { xinb(); });
  run.step([&] { tjbt(); });
  // 12.
  for (rt::Int16 k = 3; k <= sheet.c() - 2; ++k) {
    if (run.condition([&] { return sheet.gets_block(k); })) {
      run.step([&] { subject_column_ = k.value(); });
      run.step([&] { kmx(); });
    }
  }
  // 13.
  run.step([&] { km12(); });
  // 14.
  finish_class_stats_sheet(run);
  // 15.
  step_told(run, *app, "提示：保存本工作簿时出错，本次成绩没有保存：",
            [&] { active_book(*app)->save(); });
  // 16.
  run.step([&] { app->set_display_alerts(true); });
  // 17.
  run.step([&] { app->sheets(rt::Variant(int16_t(1)))->select(); });
  // 18.
  run.step([&] { tiaoj(); });
  // 19.
  interactive_step(run, [&] { app->msg_box(kDone); });
  // 20.
  step_told(run, *app, "提示：导出成绩表时出错，成绩表没有导出：", [&] { save_to_new_sheet(); });
  // 21.
  run.step([&] { app->set_screen_updating(true); });
}

}  // namespace tally::classstats
