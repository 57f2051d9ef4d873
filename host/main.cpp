// tally: the program that plays the part of a workbook's macro code. It
// reaches the libraries through the registry only, never by linking them.
#include <iostream>
#include <string>
#include <vector>

#include "host/command.h"
#include "host/deliverables.h"
#include "platform/runtime/error.h"

namespace {

using tally::host::Command;

void print_help(std::ostream& out) {
  out << "usage: tally COMMAND [ARGS]\n\ncommands:\n";
  for (const Command* c : tally::host::commands()) {
    std::string head = std::string(c->name);
    if (!c->usage.empty()) head += " " + std::string(c->usage);
    out << "  " << head << std::string(head.size() < 18 ? 18 - head.size() : 1, ' ') << c->summary
        << '\n';
  }
  out << "\nThe libraries are looked for in $TALLY_LIB_DIR, else in ../lib beside this program;\n"
         "the registry store is $TALLY_REGISTRY, else $XDG_DATA_HOME/tally/registry,\n"
         "else ~/.local/share/tally/registry.\n";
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
      return c->run(ctx, std::span<const std::string>(args).subspan(1));
    } catch (const tally::rt::Error& e) {
      std::cerr << "tally: error " << e.number();
      if (!e.source().empty()) std::cerr << " (" << e.source() << ")";
      std::cerr << ": " << e.description() << '\n';
      return 1;
    } catch (const std::exception& e) {
      std::cerr << "tally: " << e.what() << '\n';
      return 1;
    }
  }
  std::cerr << "tally: unknown command \"" << args[0] << "\" (see tally --help)\n";
  return 2;
}
