#include "host/session.h"

#include <unistd.h>

#include <iostream>
#include <ostream>

#include "platform/app/application.h"
#include "platform/com/activation.h"
#include "platform/com/client.h"
#include "platform/ui/scripted.h"
#include "platform/ui/terminal.h"

namespace tally::host {

namespace {

// Takes the open handler away again however the opening ends.
class OpenHandlerScope {
 public:
  explicit OpenHandlerScope(app::Application& app) : app_(app) {}
  ~OpenHandlerScope() { app_.set_open_handler({}); }

 private:
  app::Application& app_;
};

// Nobody gave the answers: ask the person at the terminal, or print.
std::shared_ptr<ui::UserInterface> terminal_or_printing(std::ostream& out) {
  if (::isatty(STDIN_FILENO)) return std::make_shared<ui::TerminalInterface>(std::cin, out);
  return std::make_shared<PrintingInterface>(out);
}

}  // namespace

std::vector<std::string_view> session_valued(std::initializer_list<std::string_view> own) {
  std::vector<std::string_view> names{"--edition", "--answers"};
  names.insert(names.end(), own.begin(), own.end());
  return names;
}

SessionOptions session_options(const Options& opts) {
  SessionOptions s;
  if (auto e = opts.value("--edition")) {
    if (*e != "1" && *e != "2" && *e != "3") throw UsageError("--edition is 1, 2 or 3");
    s.edition = (*e)[0] - '0';
  }
  s.answers = opts.value("--answers");
  return s;
}

Session::Session(Context& ctx, const SessionOptions& opts)
    : ctx_(ctx),
      opts_(opts),
      scripted_(opts.answers ? std::shared_ptr<ui::ScriptedInterface>(
                                   ui::ScriptedInterface::open(*opts.answers, ctx.out))
                             : nullptr),
      ui_(std::make_shared<FileAnswering>(
          scripted_ ? std::shared_ptr<ui::UserInterface>(scripted_) : terminal_or_printing(ctx.out),
          ctx.out)),
      running_(make_application()) {
  ui::set_current(ui_);
}

Session::~Session() {
  ui::set_current(nullptr);
  // Workbooks are let go before the application leaves the running table.
  host_ = nullptr;
}

rt::Ref<app::Workbook> Session::open_host(const std::string& path) {
  app::Application& a = app();
  OpenHandlerScope scope(a);
  // Only the host workbook carries the macro code that answers its opening;
  // the workbooks the libraries open later (class reports) carry none.
  bool opened = false;
  a.set_open_handler([this, &opened](const rt::Ref<app::Workbook>& wb) {
    if (opened) return;
    opened = true;
    app().set_this_workbook(wb);
    call_entry(Subsystem::WorkbookOpen, "Workbook_Open");
  });
  rt::Ref<app::Workbook> wb = a.workbooks()->open(path);
  a.set_this_workbook(wb);
  host_ = wb;
  return wb;
}

void Session::call_entry(Subsystem s, std::string_view method) {
  const Deliverable& d = deliverable(s, opts_.edition);
  ensure_registered(ctx_.lib_dir, d);
  rt::Ref<com::IDispatch> obj = com::create_object(d.prog_id());
  com::call_method(*obj, method);
}

void Session::finish(std::ostream& out) const {
  if (scripted_ && scripted_->remaining() > 0)
    out << "note: " << scripted_->remaining() << " actions of " << *opts_.answers
        << " were not used\n";
}

void Session::save_host() {
  if (!host_) return;
  host_->save();
}

}  // namespace tally::host
