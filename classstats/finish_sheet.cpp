// FinishClassStatsSheet: both sheets frozen to values, the band base
// cleared, equal neighbours merged, the title font, the percent formats and
// the date cells. It runs inside the statistics run's pass-over mode, so each
// step is passed over on its own and a failing comparison counts as met.
#include "classstats/tallycalc.h"
#include "common/excel.h"
#include "common/last_used.h"
#include "platform/app/app.h"
#include "platform/runtime/compare.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/int16.h"

namespace tally::classstats {

namespace {

using rt::Ref;

rt::Variant sheet_no(int16_t i) { return rt::Variant(i); }

void freeze(const Ref<app::Range>& r) { r->set_values(r->values()); }

constexpr int32_t kShareFirstRow = 6, kShareLastRow = 5999;
constexpr int32_t kShareFirstColumn = 11, kShareLastColumn = 189;  // K to GG

}  // namespace

void Tallycalc::finish_class_stats_sheet(rt::PassOver& run) {
  Ref<app::Application> app;
  run.step([&] { app = common::application(XLAPP_); });
  if (!app) return;  // nothing to finish without the application
  // 1.
  run.step([&] { app->set_display_alerts(false); });
  // 2.
  run.step([&] { freeze(app->sheets(sheet_no(1))->range("a1:gg10000")); });
  run.step([&] { freeze(app->sheets(sheet_no(2))->range("a1:gg10000")); });
  // 3.
  run.step([&] { app->sheets(sheet_no(2))->range("b1")->set_value(rt::Variant("")); });
  // 4.
  rt::Int16 r2 = 0;
  run.step([&] { r2 = common::last_used_row(app->sheets(sheet_no(2)), 1); });
  for (rt::Int16 i = r2; i >= 2; --i) {
    for (int32_t j = 1; j <= 9; ++j) {
      if (run.condition([&] {
            Ref<app::Worksheet> stats = app->sheets(sheet_no(2));
            return rt::cells_equal(stats->cells(i, j)->value(),
                                   stats->cells(rt::sub16(i, 1), j)->value());
          })) {
        run.step([&] {
          Ref<app::Worksheet> stats = app->sheets(sheet_no(2));
          stats->range(stats->cells(rt::sub16(i, 1), j), stats->cells(i, j))->merge();
        });
      }
    }
  }
  // 5.
  run.step([&] { app->sheets(sheet_no(2))->range("A1")->font()->set_name("宋体"); });
  run.step([&] { app->sheets(sheet_no(2))->range("A1")->font()->set_size(22); });
  // 6.
  run.step([&] { app->sheets(sheet_no(2))->range("E:E")->set_number_format_local("0.00%"); });
  for (int32_t i = kShareFirstRow; i <= kShareLastRow; ++i) {
    if (run.condition([&] {
          return rt::equals_text(app->sheets(sheet_no(2))->range("j" + std::to_string(i))->value(),
                                 "此段占比");
        })) {
      run.step([&] {
        Ref<app::Worksheet> stats = app->sheets(sheet_no(2));
        stats->range(stats->cells(i, kShareFirstColumn), stats->cells(i, kShareLastColumn))
            ->set_number_format_local("0.00%");
      });
    }
  }
  // 7.
  run.step([&] { app->sheets(sheet_no(2))->range("L2")->set_value(rt::Variant("考试日期：")); });
  run.step([&] {
    app->sheets(sheet_no(2))
        ->range("M2")
        ->set_value(app->sheets(sheet_no(1))->range("c5010")->value());
  });
  run.step([&] { app->sheets(sheet_no(2))->range("P2")->set_value(rt::Variant("填表日期")); });
  run.step([&] { app->sheets(sheet_no(2))->range("Q2")->set_formula_r1c1("=today()"); });
  run.step([&] {
    Ref<app::Range> q2 = app->sheets(sheet_no(2))->range("Q2");
    q2->set_value(rt::Variant("：" + rt::to_string(q2->value())));
  });
  // 8.
  run.step([&] { app->sheets(sheet_no(2))->range("a1")->select(); });
}

}  // namespace tally::classstats
