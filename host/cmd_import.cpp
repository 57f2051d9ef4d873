// `tally import BOOK REPORT...`: the person clicks the grade workbook's
// ImportButton once per class report and picks that report in the open-file
// dialog (`CommandButton1_Click`); then saves the grade workbook, as the
// import itself never does.
#include <filesystem>
#include <ostream>

#include "host/application.h"
#include "host/book_access.h"
#include "host/command.h"
#include "host/session.h"
#include "host/table.h"
#include "platform/app/constants.h"
#include "platform/app/range.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text.h"

namespace tally::host {

namespace {

struct ReportFacts {
  std::string label;  // the first three characters of the first student number
  int32_t students = 0;
};

// What the progress line tells of a report, read in an application of its
// own before the click. A report that cannot be read gives nothing here: the
// click then fails with the application's own error.
std::optional<ReportFacts> read_report(const std::string& path) {
  try {
    rt::Ref<app::Application> reader = make_application();
    reader->set_enable_events(false);
    rt::Ref<app::Workbook> wb = reader->workbooks()->open(path);
    rt::Ref<app::Worksheet> ws = sheet_of(*wb, "登分表");
    ReportFacts f;
    f.label = rt::left(cell_text(ws->range("A2")->value()), 3);
    f.students = ws->range("A4999")->end(app::xlUp)->row() - 1;
    return f;
  } catch (const rt::Error&) {
    return std::nullopt;
  }
}

// Only a button a person can see can be clicked: the set-up of a class
// workbook hides it, and so does the import that brings in the last class.
void check_button(app::Workbook& host) {
  rt::Ref<app::Worksheet> first = host.sheets(rt::Variant(int32_t{1}));
  for (const auto& c : first->controls()) {
    if (c->name() != "CommandButton1") continue;
    if (c->visible()) return;
    throw rt::Error(rt::err::kApplication,
                    "the ImportButton CommandButton1 of " + host.name() +
                        " is hidden (the grade is complete, or this is a class workbook): "
                        "there is nothing to click",
                    "tally");
  }
  throw rt::Error(rt::err::kApplication,
                  host.name() + " has no ImportButton CommandButton1 on its first sheet", "tally");
}

int run_import(Context& ctx, std::span<const std::string> args) {
  Options opts(args, session_valued(), {"--no-save"});
  opts.expect_positional(2, SIZE_MAX);
  const std::string& book = opts.positional()[0];
  const std::vector<std::string> reports(opts.positional().begin() + 1, opts.positional().end());

  Session session(ctx, session_options(opts));
  FolderSnapshot folder(folder_of(book));
  rt::Ref<app::Workbook> wb = session.open_host(book);
  for (size_t i = 0; i < reports.size(); ++i) {
    const std::string position = std::to_string(i + 1) + "/" + std::to_string(reports.size());
    std::error_code ec;
    std::filesystem::path chosen = std::filesystem::absolute(reports[i], ec);
    std::optional<ReportFacts> facts = read_report(reports[i]);
    try {
      check_button(*wb);
      session.dialogs().answer_next_dialog(ec ? reports[i] : chosen.string());
      session.call_entry(Subsystem::GradeMerge, "CommandButton1_Click");
    } catch (const rt::Error&) {
      ctx.out << "import stopped at report " << position << " (" << reports[i]
              << "); the grade workbook is not saved\n";
      throw;
    }
    if (!session.dialogs().answer_taken()) {
      session.dialogs().clear_answer();
      ctx.out << "[" << position << "] " << reports[i] << ": the click asked for no file\n";
    } else if (facts) {
      ctx.out << "[" << position << "] " << reports[i] << ": class " << facts->label << ", "
              << facts->students << " students\n";
    } else {
      ctx.out << "[" << position << "] " << reports[i] << ": imported\n";
    }
  }

  if (opts.has("--no-save")) {
    ctx.out << wb->full_name() << " left unsaved (--no-save)\n";
  } else {
    session.save_host();
    ctx.out << "saved " << wb->full_name() << '\n';
  }
  for (const auto& file : folder.written(".xls")) {
    if (file.filename() == std::filesystem::path(wb->full_name()).filename()) continue;
    ctx.out << "grade report: " << file.string() << '\n';
  }
  session.finish(ctx.out);
  return 0;
}

}  // namespace

const Command kImportCommand{"import", "BOOK REPORT... [--no-save]",
                             "click the ImportButton once per class report (CommandButton1_Click"
                             "), then save the grade workbook unless --no-save",
                             run_import};

}  // namespace tally::host
