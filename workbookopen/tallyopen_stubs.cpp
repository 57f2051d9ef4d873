// Methods whose bodies are not built yet: each raises the "not implemented"
// error. Building a method means moving it from here into its own file.
#include "common/server.h"
#include "workbookopen/tallyopen.h"

namespace tally::workbookopen {

void Tallyopen::Workbook_Open() { common::not_implemented("Workbook_Open"); }
void Tallyopen::tiaoj() { common::not_implemented("tiaoj"); }

}  // namespace tally::workbookopen
