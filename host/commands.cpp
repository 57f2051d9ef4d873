#include "host/command.h"

namespace tally::host {

extern const Command kDemoCommand;  // cmd_demo.cpp

namespace {
// In the order --help lists them.
constexpr const Command* kCommands[] = {
    &kNewCommand,        &kSetupCommand,   &kTypeCommand,      &kCalcCommand,
    &kImportCommand,     &kOpenCommand,    &kShowCommand,      &kRegisterCommand,
    &kUnregisterCommand, &kMembersCommand, &kSelfcheckCommand, &kDemoCommand,
};
}  // namespace

std::span<const Command* const> commands() { return kCommands; }

}  // namespace tally::host
