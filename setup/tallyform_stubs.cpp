// Methods whose bodies are not built yet: each raises the "not implemented"
// error. Building a method means moving it from here into its own file.
#include "common/server.h"
#include "setup/tallyform.h"

namespace tally::setup {

void Tallyform::ksl() { common::not_implemented("ksl"); }

}  // namespace tally::setup
