#pragma once
// The grade merge class: `CommandButton1_Click` imports one class report per
// click. Method bodies live in this folder, one file per group of methods.
#include <string>

#include "platform/runtime/variant.h"

namespace tally::grademerge {

class Tallymerge {
 public:
  // XLAPP: the application the methods work on (get, and set by reference).
  const rt::Variant& XLAPP() const { return XLAPP_; }
  void set_XLAPP(const rt::Variant& app);

  void CommandButton1_Click();
  // Whether `strpath` (wildcards allowed) matches a file; passed by
  // reference and left as it is.
  bool fileexist(std::string& strpath);
  void fuzhi();
  void ji1();
  void ji2();
  void ji3();
  void ji4();
  void ji5();
  void ji6();
  void ji7();
  void save_to_new_sheet2();  // "保存到新表2"
  void tiaoj();

 private:
  rt::Variant XLAPP_ = rt::Ref<rt::Object>();  // Nothing until bound
};

}  // namespace tally::grademerge
