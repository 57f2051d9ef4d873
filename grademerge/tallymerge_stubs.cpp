// Methods whose bodies are not built yet: each raises the "not implemented"
// error. Building a method means moving it from here into its own file.
#include "common/server.h"
#include "grademerge/tallymerge.h"

namespace tally::grademerge {

void Tallymerge::CommandButton1_Click() { common::not_implemented("CommandButton1_Click"); }
bool Tallymerge::fileexist(std::string&) { common::not_implemented("fileexist"); }
void Tallymerge::fuzhi() { common::not_implemented("fuzhi"); }
void Tallymerge::ji1() { common::not_implemented("ji1"); }
void Tallymerge::ji2() { common::not_implemented("ji2"); }
void Tallymerge::ji3() { common::not_implemented("ji3"); }
void Tallymerge::ji4() { common::not_implemented("ji4"); }
void Tallymerge::ji5() { common::not_implemented("ji5"); }
void Tallymerge::ji6() { common::not_implemented("ji6"); }
void Tallymerge::ji7() { common::not_implemented("ji7"); }
void Tallymerge::save_to_new_sheet2() { common::not_implemented("保存到新表2"); }

}  // namespace tally::grademerge
