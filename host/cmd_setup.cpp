// `tally setup BOOK`: the set-up forms (`ksl`), after the workbook's opening.
#include <ostream>

#include "host/book_access.h"
#include "host/command.h"
#include "host/session.h"
#include "platform/app/worksheet.h"

namespace tally::host {

namespace {

int run_setup(Context& ctx, std::span<const std::string> args) {
  Options opts(args, session_valued());
  opts.expect_positional(1, 1);
  Session session(ctx, session_options(opts));
  FolderSnapshot folder(folder_of(opts.positional()[0]));
  rt::Ref<app::Workbook> wb = session.open_host(opts.positional()[0]);
  session.call_entry(Subsystem::Setup, "ksl");

  // The set-up saves the workbook itself; the host adds no save of its own.
  std::string sheets;
  for (const auto& ws : wb->sheet_list()) sheets += (sheets.empty() ? "" : ", ") + ws->name();
  ctx.out << "set-up of " << wb->full_name() << " done; sheets: " << sheets << '\n'
          << save_note(folder, *wb, "set-up") << '\n';
  session.finish(ctx.out);
  return 0;
}

}  // namespace

const Command kSetupCommand{"setup", "BOOK [--answers FILE]",
                            "the set-up forms (ksl of the set-up library), after the opening step",
                            run_setup};

}  // namespace tally::host
