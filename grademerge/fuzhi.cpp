// fuzhi: one class report into the grade workbook (students, class slots,
// band headings, class sheet); fileexist: whether a path names a file.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/excel.h"
#include "common/last_used.h"
#include "grademerge/tallymerge.h"
#include "platform/app/app.h"
#include "platform/app/paths.h"
#include "platform/runtime/compare.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/error.h"
#include "platform/runtime/int16.h"
#include "platform/runtime/text.h"

namespace tally::grademerge {

namespace {

using rt::Int16;
using rt::Ref;

const std::string kDialogTitle =
    "请选择一个班的成绩表，单击“打开”" + std::string(27, ' ') + "Merrow友情提示";
constexpr const char* kCopyAbove = "=r[-1]c";
constexpr int32_t kLastStudentRow = 4999;  // the ConfigBlock starts at row 5000
constexpr int32_t kColumnL = 12;
constexpr int32_t kColumnGG = 189;

rt::Variant position(int64_t i) { return rt::Variant(rt::to_int16(i)); }
rt::Variant named(const char* name) { return rt::Variant(name); }

Ref<app::Range> block(const Ref<app::Worksheet>& ws, int32_t row1, int32_t col1, int32_t row2,
                      int32_t col2) {
  return ws->range(ws->cells(row1, col1), ws->cells(row2, col2));
}

// The text a cell contributes to a title: nothing when empty, a number's
// digits, a text as it is.
std::string text_of(const Ref<app::Worksheet>& ws, const char* address) {
  return rt::to_string(ws->range(address)->value());
}

// Importing a workbook that is already open would close it at the end of the
// import: the grade workbook itself (whose unsaved imports would be lost), or
// a report the user is looking at. Excel cannot hold two workbooks of one
// name either. Such a choice is refused before anything is opened, so the
// grade workbook stays as it was.
void refuse_open_workbook(const app::Application& app, const std::string& file) {
  const std::string name = app::split_path(file).name;
  for (const Ref<app::Workbook>& wb : app.open_books()) {
    const bool same = (!wb->path().empty() && app::same_file(wb->full_name(), file)) ||
                      rt::equals_nocase(wb->name(), name);
    if (same) {
      rt::raise_app("所选的“" + wb->name() + "”已经打开，不能作为班级成绩表导入；" +
                        "请关闭它后再导入，或选择另一个班的成绩表",
                    "fuzhi");
    }
  }
}

// A report that would add nothing or spoil the grade workbook is closed
// unsaved and refused before the first write: without student rows there is
// no class to import (and no row to take its label from); students beyond
// row 4999 would overwrite the ConfigBlock below them.
void refuse_report(const Ref<app::Workbook>& report, int16_t g, int16_t rc) {
  std::string why;
  if (rc < 2) {
    why = "所选的成绩表“" + report->name() + "”的登分表中没有学生，没有导入任何成绩";
  } else if (rt::add16(g, rc) - 1 > kLastStudentRow) {
    why = "所选的成绩表“" + report->name() + "”有" + std::to_string(rc - 1) + "名学生，登分表只剩" +
          std::to_string(kLastStudentRow - g) + "行可以登记（到第4999行为止），没有导入任何成绩";
  }
  if (why.empty()) return;
  report->close(rt::Variant(false));
  rt::raise_app(why, "fuzhi");
}

// The errors of a path that cannot be looked at, as the language's Dir
// raises them.
constexpr int kBadFileName = 52;
constexpr int kPathNotFound = 76;

// "*" any run of characters, "?" one character; letters without regard to
// case, as the file system of the platform compares names.
bool wildcard_match(std::u16string_view name, std::u16string_view pattern) {
  size_t n = 0, p = 0, star = std::u16string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

// The folder part is taken literally and the name part may hold wildcards.
// A path that names no file (empty, or ending in a folder separator) and a
// folder that does not exist match nothing. Characters no file name can hold
// (< > | " and, on this platform without drives, :) and wildcards in the
// folder part make the path malformed: error 52, as is a folder that exists
// but cannot be read (error 76).
bool Tallymerge::fileexist(std::string& strpath) {
  namespace fs = std::filesystem;
  const fs::path path(app::native_path(strpath));
  const std::string folder_part = path.parent_path().string();
  if (strpath.find_first_of(std::string("<>|\":\0", 6)) != std::string::npos ||
      folder_part.find_first_of("*?") != std::string::npos) {
    throw rt::Error(kBadFileName, "Bad file name or number", "fileexist");
  }
  const std::string name = path.filename().string();
  if (name.empty()) return false;
  const fs::path folder = folder_part.empty() ? fs::path(".") : path.parent_path();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  const std::u16string pattern = rt::to_utf16(rt::fold_case(name));
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;  // folders and devices are no files
    if (wildcard_match(rt::to_utf16(rt::fold_case(it->path().filename().string())), pattern))
      return true;
  }
  if (ec) throw rt::Error(kPathNotFound, "Path not found", "fileexist");
  return false;
}

void Tallymerge::fuzhi() {
  Ref<app::Application> app = common::application(XLAPP_);
  // 1.
  const Int16 n = rt::to_integer(app->sheets(position(1))->range("c5007")->value());
  // 2.
  const Int16 g = common::last_used_row(app->sheets(named("登分表")), 1, common::kGradeProbeRow);
  // 3.
  const Int16 h = common::last_used_row(app->sheets(named("统计表")), 1, 3 * n + 3);
  // 4.
  app->sheets(position(1))->select();
  // 5.
  Ref<app::Workbook> grade = app->this_workbook();
  if (!grade) throw rt::Error(rt::err::kObjectNotSet);
  // 6.
  const rt::Variant chosen = app->get_open_filename({}, 1, kDialogTitle, {}, false);
  // A cancelled dialog answers False: the user chose to import nothing, so
  // the import ends quietly with the grade workbook unchanged (the driver
  // sees that no class sheet was added and ends its call too).
  if (!chosen.is_string()) return;
  const std::string file = chosen.as_string();
  // 7.
  refuse_open_workbook(*app, file);
  Ref<app::Workbook> report = app->workbooks()->open(file);
  Ref<app::Worksheet> report_scores = report->sheets(position(1));
  Ref<app::Worksheet> report_stats = report->sheets(position(2));
  // 8.
  const Int16 rc = common::last_used_row(report_scores, 1, common::kGradeProbeRow);
  // 9.
  const Int16 r = common::last_used_row(report_stats, 1, common::kProbeRow);
  const Int16 k = rt::to_integer(rt::Variant(static_cast<double>(r - 1) / 5.0));
  refuse_report(report, g, rc);
  // 10.
  block(grade->sheets(position(1)), g + 1, 1, g + rc - 1, 17)
      ->set_values(block(report_scores, 2, 1, rc, 17)->values());
  // 11.
  const Int16 u = common::last_used_row(app->sheets(named("登分表")), 1, common::kGradeProbeRow);
  // 12.
  app->sheets(position(1))
      ->range("c5009")
      ->set_formula_r1c1("=left(登分表!r[" + std::to_string((u - 5010).value()) + "]c[-2],3)");
  // 13.
  Ref<app::Worksheet> stats = grade->sheets(position(2));
  // 14.
  for (Int16 m = 0; m <= k - 1; ++m) {
    const Int16 s = (3 * n + 5) * m + h + 1;
    const Int16 t = 5 * m + 4;
    // a.
    stats->cells(s, 1)->set_value(app->sheets(position(1))->range("c5009")->value());
    block(stats, s + 1, 1, s + 2, 1)->set_formula_r1c1(kCopyAbove);
    // b.
    for (int32_t x = 1; x <= 9; ++x) {
      stats->cells(s, x + 1)->set_value(report_stats->cells(t, x)->value());
      block(stats, s + 1, x + 1, s + 2, x + 1)->set_formula_r1c1(kCopyAbove);
    }
    // c.
    if (rt::equals_text(stats->cells(s - 1, kColumnL)->value(), "")) {
      block(stats, s - 1, kColumnL, s - 1, kColumnGG)
          ->set_values(
              block(report_stats, 5 * m + 3, kColumnL - 1, 5 * m + 3, kColumnGG)->values());
    }
    // d.
    block(stats, s, kColumnL, s + 2, kColumnGG)
        ->set_values(block(report_stats, t, kColumnL - 1, t + 2, kColumnGG)->values());
  }
  // 15.
  grade->worksheets()
      ->add({}, rt::Variant(grade->sheets(position(grade->sheets()->count()))))
      ->set_name(rt::to_string(stats->cells(h + 1, 1)->value()));
  // 16.
  Ref<app::Worksheet> class_sheet = grade->sheets(position(grade->sheets()->count()));
  Ref<app::Worksheet> score = grade->sheets(named("登分表"));
  // a.
  class_sheet->range("A1")->set_value(rt::Variant(
      text_of(score, "c5000") + text_of(score, "c5001") + "年" + text_of(score, "c5003") +
      text_of(score, "c5004") + "年级" + text_of(score, "c5002") +
      rt::to_string(grade->sheets(named("统计表"))->cells(h + 1, 1)->value()) + "班成绩表"));
  // b.
  class_sheet->range("a2:q2")->set_values(grade->sheets(position(1))->range("a1:q1")->values());
  // c.
  class_sheet->range("a3:q4999")->set_values(report_scores->range("a2:q4999")->values());
  // 17.
  report->close(rt::Variant(false));
}

}  // namespace tally::grademerge
