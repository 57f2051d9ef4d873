#include "common/export_report.h"

#include <vector>

#include "platform/app/app.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/error.h"
#include "platform/runtime/int16.h"

namespace tally::common {

namespace {

using rt::Ref;

constexpr std::string_view kForbidden[] = {"\\", "/", ":", "*", "?", "\"", "<", ">", "|"};
constexpr const char* kScoreSheet = "登分表";

Ref<app::Workbook> host_of(app::Application& app) {
  Ref<app::Workbook> host = app.this_workbook();
  if (!host) throw rt::Error(rt::err::kObjectNotSet);
  return host;
}

// The report's path from the host's folder and a title, refused (1004) when
// the title is no file name or the host has no folder to write into.
std::string report_path(const app::Workbook& host, const std::string& title) {
  if (std::string why = report_title_problem(title); !why.empty()) {
    rt::raise_app(why, "ExportReportWorkbook");
  }
  if (host.path().empty()) {
    rt::raise_app("本工作簿还没有保存过，不知道成绩表该放在哪个文件夹", "ExportReportWorkbook");
  }
  return host.path() + "\\" + title + ".xls";
}

// What one export opened or changed, so that a failure can be undone.
struct Undo {
  app::Application& app;
  Ref<app::Workbook> host;
  Ref<app::Worksheet> host_active;
  Ref<app::Workbook> copy;
  Ref<app::Workbook> report;
  bool events_off = false;
  bool alerts_off = false;

  // Each repair on its own: one that fails must not keep the others from
  // running or hide the error that ended the export.
  template <class F>
  static void attempt(F&& f) {
    try {
      f();
    } catch (const rt::Error&) {
    }
  }

  void run() {
    if (copy && copy->is_open()) attempt([&] { copy->close(rt::Variant(false)); });
    if (report && report->is_open()) attempt([&] { report->close(rt::Variant(false)); });
    if (host && host->is_open()) {
      attempt([&] { host->activate(); });
      if (host_active) attempt([&] { host_active->select(); });
    }
    if (alerts_off) attempt([&] { app.set_display_alerts(true); });
    if (events_off) attempt([&] { app.set_enable_events(true); });
  }
};

void export_steps(app::Application& app, Undo& undo) {
  Ref<app::Workbook> host = undo.host;
  // 2.
  const std::string title =
      rt::to_string(host->sheets(rt::Variant(int16_t(2)))->range("a1")->value());
  const std::string first_path = report_path(*host, title);  // checked before anything changes
  // 3.
  const rt::Int16 n = rt::to_int16(host->sheets()->count());
  std::vector<rt::Variant> positions;
  for (rt::Int16 i = 1; i <= n; ++i) positions.emplace_back(i.value());
  // 4.
  Ref<app::Sheets> group = app.sheets()->items(positions);
  group->select();
  // 5.
  group->copy();
  undo.copy = app.active_workbook();
  // 6. The title is read again, as the copy is saved, and checked again.
  const std::string saved_path = report_path(
      *host, rt::to_string(host->sheets(rt::Variant(int16_t(2)))->cells(1, 1)->value()));
  app.active_workbook()->save_as(saved_path, rt::Variant(int32_t(app::xlWorkbookNormal)), "", "",
                                 false, false);
  // 7.
  app.active_window()->close(rt::Variant(false));
  // 8.
  const std::string path = first_path;
  // 9.
  app.set_enable_events(false);
  undo.events_off = true;
  // 10.
  undo.report = app.workbooks()->open(path);
  Ref<app::Workbook> report = undo.report;
  // 11.
  report->sheets()->add();
  // 12.
  app.set_display_alerts(false);
  undo.alerts_off = true;
  report->sheets(rt::Variant(kScoreSheet))->delete_();
  app.set_display_alerts(true);
  undo.alerts_off = false;
  // 13.
  report->sheets(rt::Variant(int16_t(1)))->set_name(kScoreSheet);
  // 14.
  report->sheets(rt::Variant(kScoreSheet))
      ->range("a1:q4999")
      ->set_values(host->sheets(rt::Variant(int16_t(1)))->range("a1:q4999")->values());
  // 15.
  report->close(rt::Variant(true));
  // 16.
  host->sheets(rt::Variant(int16_t(2)))->select();
  host->sheets(rt::Variant(int16_t(1)))->select();
  // 17.
  app.set_enable_events(true);
  undo.events_off = false;
  // 18.
  undo.report = nullptr;
  undo.copy = nullptr;
}

}  // namespace

std::string report_title_problem(std::string_view title) {
  if (title.empty()) return "统计表的标题是空的，不能用作成绩表的文件名";
  if (title == "." || title == "..") {
    return "统计表的标题“" + std::string(title) + "”不能用作成绩表的文件名";
  }
  for (std::string_view bad : kForbidden) {
    if (title.find(bad) != std::string_view::npos) {
      return "统计表的标题“" + std::string(title) + "”含有文件名中不能用的字符“" +
             std::string(bad) + "”，不能用作成绩表的文件名";
    }
  }
  for (char ch : title) {
    if (static_cast<unsigned char>(ch) < 0x20) {
      return "统计表的标题含有控制字符，不能用作成绩表的文件名";
    }
  }
  return {};
}

void export_report_workbook(app::Application& app) {
  Undo undo{app, host_of(app), nullptr, nullptr, nullptr, false, false};
  undo.host_active = undo.host->active_sheet();
  try {
    export_steps(app, undo);
  } catch (const rt::Error&) {
    undo.run();
    throw;
  }
}

}  // namespace tally::common
