// `tally calc BOOK`: the class statistics run (`she1`), after the workbook's
// opening. The run saves the workbook and exports the class report itself.
#include <ostream>

#include "host/book_access.h"
#include "host/command.h"
#include "host/session.h"

namespace tally::host {

namespace {

int run_calc(Context& ctx, std::span<const std::string> args) {
  Options opts(args, session_valued());
  opts.expect_positional(1, 1);
  const std::string& book = opts.positional()[0];
  Session session(ctx, session_options(opts));
  FolderSnapshot folder(folder_of(book));
  rt::Ref<app::Workbook> wb = session.open_host(book);
  session.call_entry(Subsystem::ClassStats, "she1");

  ctx.out << "statistics of " << wb->full_name() << " done; "
          << save_note(folder, *wb, "statistics run") << '\n';
  bool any = false;
  for (const auto& file : folder.written(".xls")) {
    if (file.filename() == std::filesystem::path(wb->full_name()).filename()) continue;
    ctx.out << "class report: " << file.string() << '\n';
    any = true;
  }
  if (!any) ctx.out << "no class report was written in " << folder_of(book).string() << '\n';
  session.finish(ctx.out);
  return 0;
}

}  // namespace

const Command kCalcCommand{"calc", "BOOK",
                           "the class statistics run (she1): computes, saves the workbook and "
                           "exports the class report",
                           run_calc};

}  // namespace tally::host
