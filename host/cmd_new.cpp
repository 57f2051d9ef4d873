// `tally new BOOK`: a host workbook as its macro code expects to find it
// before any set-up: a first sheet "登分表" carrying the ImportButton.
#include <filesystem>
#include <ostream>

#include "host/application.h"
#include "host/command.h"
#include "host/options.h"
#include "platform/app/paths.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/error.h"

namespace tally::host {

namespace {

constexpr int kFileExists = 58;  // the language's "File already exists"

// Beside the columns a score sheet fills first (A to Q), near the top.
constexpr app::Rect kButtonCells{2, 19, 3, 20};

int run_new(Context& ctx, std::span<const std::string> args) {
  Options opts(args, {});
  opts.expect_positional(1, 1);
  const std::string& book = opts.positional()[0];
  const std::string ext = app::extension_of(book);
  if (ext != ".xlsx" && ext != ".xls") throw UsageError(book + " is neither .xlsx nor .xls");
  std::error_code ec;
  // A new workbook never takes the place of one that holds someone's work.
  if (std::filesystem::exists(book, ec))
    throw rt::Error(kFileExists, book + " already exists; tally new does not replace it", "tally");

  rt::Ref<app::Application> application = make_application();
  rt::Ref<app::Workbook> wb = application->workbooks()->add();
  rt::Ref<app::Worksheet> ws = wb->sheets(rt::Variant(int32_t{1}));
  ws->set_name("登分表");
  ws->add_control(doc::Control{"CommandButton1", "CommandButton1", true, kButtonCells});
  wb->save_as(book);

  ctx.out << "new host workbook " << wb->full_name() << ": sheet 登分表 with CommandButton1\n";
  return 0;
}

}  // namespace

const Command kNewCommand{"new", "BOOK",
                          "a new host workbook: first sheet 登分表 with the ImportButton "
                          "CommandButton1 (.xlsx, or .xls by extension)",
                          run_new};

}  // namespace tally::host
