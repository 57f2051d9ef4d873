// tally: the program that plays the part of a workbook's macro code. It
// reaches the libraries through the registry only, never by linking them.
#include <iostream>
#include <string>
#include <vector>

#include "host/command.h"
#include "host/deliverables.h"
#include "host/options.h"
#include "platform/runtime/error.h"

namespace {

using tally::host::Command;

std::string usage_of(const Command& c) {
  std::string head = std::string(c.name);
  if (!c.usage.empty()) head += " " + std::string(c.usage);
  return head;
}

void print_help(std::ostream& out) {
  out << "usage: tally COMMAND [ARGS]\n\ncommands:\n";
  for (const Command* c : tally::host::commands()) {
    std::string head = usage_of(*c);
    out << "  " << head << '\n' << "      " << c->summary << '\n';
  }
  out << "\nsetup, type, calc, import and open open BOOK as the application would, running its\n"
         "opening step first, and take --edition 1|2|3 (default 3) to choose the libraries'\n"
         "edition and --answers FILE for the person's actions (forms, message boxes, prompts).\n"
         "Without --answers, a terminal on stdin is asked; with none, messages are printed\n"
         "and answered OK, prompts take their default answer, and a form is an error.\n"
         "An answers file holds one action a line, in order: set FORM.CONTROL TEXT,\n"
         "tick FORM.CONTROL, untick FORM.CONTROL, select FORM.CONTROL, click FORM.CONTROL,\n"
         "close FORM, answer OK|Yes|No|Cancel, file PATH|cancel; # starts a comment.\n"
         "\nThe libraries are looked for in $TALLY_LIB_DIR, else in ../lib beside this program,\n"
         "and registered on first use; the registry store is $TALLY_REGISTRY, else\n"
         "$XDG_DATA_HOME/tally/registry, else ~/.local/share/tally/registry.\n";
}

void print_error(const tally::rt::Error& e) {
  std::cerr << "tally: error " << e.number();
  if (!e.source().empty()) std::cerr << " (" << e.source() << ")";
  std::cerr << ": "
            << (e.description().empty() ? std::string(tally::rt::error_text(e.number()))
                                        : e.description())
            << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    print_help(std::cout);
    return args.empty() ? 2 : 0;
  }
  for (const Command* c : tally::host::commands()) {
    if (c->name != args[0]) continue;
    tally::host::Context ctx{tally::host::default_lib_dir(), std::cout, std::cerr};
    try {
      int status = c->run(ctx, std::span<const std::string>(args).subspan(1));
      std::cout.flush();
      return status;
    } catch (const tally::host::UsageError& e) {
      std::cout.flush();
      std::cerr << "tally " << c->name << ": " << e.what() << "\nusage: tally " << usage_of(*c)
                << '\n';
      return 2;
    } catch (const tally::rt::Error& e) {
      std::cout.flush();
      print_error(e);
      return 1;
    } catch (const std::exception& e) {
      std::cout.flush();
      std::cerr << "tally: " << e.what() << '\n';
      return 1;
    }
  }
  std::cerr << "tally: unknown command \"" << args[0] << "\" (see tally --help)\n";
  return 2;
}
