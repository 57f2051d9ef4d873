#pragma once
// The host's commands. Each command is one file defining one Command; the
// table in commands.cpp lists them, so a new command is a new file and one
// line there.
#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace tally::host {

struct Context {
  std::filesystem::path lib_dir;  // where the deliverables are
  std::ostream& out;
  std::ostream& err;
};

struct Command {
  std::string_view name;
  std::string_view usage;    // arguments after the name, "" for none
  std::string_view summary;  // one line for --help
  // The exit status; failures may also raise rt::Error, which main prints.
  int (*run)(Context& ctx, std::span<const std::string> args);
};

std::span<const Command* const> commands();

// The commands defined so far.
extern const Command kRegisterCommand;
extern const Command kUnregisterCommand;
extern const Command kMembersCommand;
extern const Command kSelfcheckCommand;
extern const Command kNewCommand;
extern const Command kSetupCommand;
extern const Command kTypeCommand;
extern const Command kCalcCommand;
extern const Command kImportCommand;
extern const Command kOpenCommand;
extern const Command kShowCommand;

}  // namespace tally::host
