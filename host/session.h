#pragma once
// What the commands that run the libraries share: the application started
// and entered as running, the user interface chosen, the host workbook opened
// as opening it in the application would (its opening step included), the
// libraries' entry methods called by ProgID, and the host workbook saved.
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/application.h"
#include "host/command.h"
#include "host/deliverables.h"
#include "host/options.h"
#include "host/printing_interface.h"
#include "platform/app/workbook.h"
#include "platform/ui/scripted.h"

namespace tally::host {

struct SessionOptions {
  int edition = 3;                     // --edition 1|2|3
  std::optional<std::string> answers;  // --answers FILE
};

// The valued options of a command that runs a session: --edition, --answers
// and the command's own.
std::vector<std::string_view> session_valued(std::initializer_list<std::string_view> own = {});
SessionOptions session_options(const Options& opts);

// The person's side: with --answers FILE the scripted interface; else, with
// a terminal on stdin, the terminal interface; else the printing one.
class Session {
 public:
  Session(Context& ctx, const SessionOptions& opts);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  app::Application& app() const { return *running_.app(); }
  int edition() const { return opts_.edition; }

  // Opens BOOK and makes it ThisWorkbook and the active workbook; on the way
  // in its opening step (Workbook_Open of the opening library) runs, while
  // events are enabled, as it runs when the application opens the workbook.
  rt::Ref<app::Workbook> open_host(const std::string& path);
  const rt::Ref<app::Workbook>& host() const { return host_; }

  // The entry method `method` of the subsystem's class, in the session's
  // edition, created by ProgID (its library registered first if need be).
  void call_entry(Subsystem s, std::string_view method);

  // The next open-file dialog gets `path` as the person's choice.
  FileAnswering& dialogs() { return *ui_; }

  // Saves the host workbook to its own file, as the person's Save does.
  void save_host();

  // Ends a command that went through: a note when actions of the answers
  // file were never used (a form or a message the file expected did not come).
  void finish(std::ostream& out) const;

 private:
  Context& ctx_;
  SessionOptions opts_;
  std::shared_ptr<ui::ScriptedInterface> scripted_;  // null without --answers
  std::shared_ptr<FileAnswering> ui_;
  RunningApplication running_;
  rt::Ref<app::Workbook> host_;
};

}  // namespace tally::host
