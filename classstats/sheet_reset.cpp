// The statistics sheet's reset and title: shanb (DeleteSheetsButFirst),
// xinb (AppendStatsSheet, class form) and tjbt (the class StatsTitle).
#include "classstats/tallycalc.h"
#include "common/excel.h"
#include "platform/app/app.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/int16.h"
#include "platform/runtime/text.h"

namespace tally::classstats {

namespace {

rt::Variant position(int64_t i) { return rt::Variant(rt::to_int16(i)); }

// The text a cell contributes to a title: nothing when empty, a number's
// digits, a text as it is.
std::string text_of(const rt::Ref<app::Worksheet>& ws, const char* address) {
  return rt::to_string(ws->range(address)->value());
}

}  // namespace

void Tallycalc::shanb() {
  rt::Ref<app::Application> app = common::application(XLAPP_);
  // 1.
  const rt::Int16 n = rt::to_int16(app->sheets()->count());
  // 2.
  if (n <= 1) return;
  // 3.
  app->set_display_alerts(false);
  // 4.
  for (rt::Int16 i = n; i >= 2; --i) app->sheets(position(i))->delete_();
  // 5.
  app->set_display_alerts(true);
}

void Tallycalc::xinb() {
  rt::Ref<app::Application> app = common::application(XLAPP_);
  rt::Ref<app::Workbook> host = app->this_workbook();
  if (!host) throw rt::Error(rt::err::kObjectNotSet);
  // 1.
  rt::Ref<app::Worksheet> last = host->sheets(position(host->sheets()->count()));
  rt::Ref<app::Worksheet> added = host->worksheets()->add({}, rt::Variant(last));
  // 2.
  added->set_name("统计表");
}

void Tallycalc::tjbt() {
  rt::Ref<app::Application> app = common::application(XLAPP_);
  // 1.
  rt::Ref<app::Worksheet> stats = app->sheets(position(2));
  // 2.
  rt::Ref<app::Worksheet> score = app->sheets(position(1));
  const std::string title = text_of(score, "c5000") + text_of(score, "c5001") + "年" +
                            text_of(score, "c5003") + text_of(score, "c5004") + "年级" +
                            text_of(score, "c5002") + rt::left(text_of(score, "a2"), 3) + "班" +
                            "成绩统计表";
  // 3.
  stats->range("a1")->set_value(rt::Variant(title));
}

}  // namespace tally::classstats
