#pragma once
// A set-up as the host runs it: a running application with a host workbook
// whose first sheet is "登分表" and carries the ImportButton, the set-up class
// created through the component layer, and ksl driven by an answers file.
//
// Every test loads its own copy of the library file, so that it starts with
// unloaded forms, as a fresh application process would; the forms' state
// across set-ups is tested by several ksl calls within one test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/com/activation.h"
#include "platform/com/client.h"
#include "platform/com/registry.h"
#include "platform/runtime/error.h"
#include "platform/ui/scripted.h"
#include "tests/support/lib_dir.h"
#include "tests/support/error_of.h"

namespace tally::setup_test {

using rt::Ref;
using rt::Variant;

using testing_support::lib_dir;

// One expected cell: its value and, for a formula, its R1C1 text.
struct CellCase {
  const char* address;
  Variant value;
  const char* r1c1 = nullptr;
};

class SetupTest : public ::testing::Test {
 protected:
  // `library`: the file name of the edition under test.
  void load(const std::string& library, const std::string& prog_id) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tally-setup-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    dir_ = pattern;
    const std::filesystem::path copy = dir_ / library;
    std::filesystem::copy_file(lib_dir() / library, copy);
    com::set_registry_path(dir_ / "registry");
    com::ServerLibrary lib = com::ServerLibrary::load(copy.string());
    ASSERT_EQ(lib.register_server(), com::S_OK);
    prog_id_ = prog_id;
    app_ = rt::make_ref<app::Application>();
  }
  void SetUp() override { load("Tallyform3.so", "Tallyform3.Tallyform33"); }
  void TearDown() override {
    if (cookie_) com::revoke_running(cookie_);
    ui::set_current(nullptr);
    com::set_registry_path(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void run_excel() { cookie_ = com::register_running("excel.application", app_); }

  // A new host workbook, saved in the test's folder, active and ThisWorkbook:
  // "登分表" with the ImportButton, then `more` sheets.
  Ref<app::Workbook> new_host(const std::string& file, std::vector<std::string> more = {}) {
    Ref<app::Workbook> wb = app_->workbooks()->add();
    Ref<app::Worksheet> first = wb->sheets(Variant(int32_t{1}));
    first->set_name("登分表");
    first->add_control(doc::Control{"CommandButton1", "导入", true, {}});
    for (const std::string& name : more)
      wb->worksheets()
          ->add({}, Variant(wb->sheets(Variant(wb->sheets()->count()))))
          ->set_name(name);
    first->select();
    wb->save_as((dir_ / file).string());
    app_->set_this_workbook(wb);
    host_ = wb;
    return wb;
  }

  Ref<com::IDispatch> create() { return com::create_object(prog_id_); }

  // Runs ksl on `obj` (a new object when null) with the actions of `script`;
  // every action must have been used. Returns what the interface wrote.
  std::string ksl(const std::string& script, Ref<com::IDispatch> obj = nullptr) {
    if (!obj) obj = create();
    std::istringstream in(script);
    out_.str({});
    auto scripted = std::make_shared<ui::ScriptedInterface>(in, out_);
    ui::set_current(scripted);
    com::call_method(*obj, "ksl");
    EXPECT_EQ(scripted->remaining(), 0u) << "unused actions";
    return out_.str();
  }

  // Sheet `index` (position or name) of the host workbook.
  Ref<app::Worksheet> sheet(const Variant& index = Variant(int32_t{1})) {
    return host_->sheets(index);
  }

  void expect_cells(const Ref<app::Worksheet>& ws, const std::vector<CellCase>& cases) {
    for (const CellCase& c : cases) {
      Ref<app::Range> r = ws->range(c.address);
      EXPECT_EQ(r->value(), c.value) << ws->name() << "!" << c.address;
      if (c.r1c1) {
        EXPECT_EQ(r->formula_r1c1(), c.r1c1) << ws->name() << "!" << c.address;
      }
    }
  }

  // The values of `row` from column A for `texts.size()` columns and one more,
  // which must be empty.
  void expect_row(const Ref<app::Worksheet>& ws, int32_t row, const std::vector<Variant>& texts) {
    for (size_t i = 0; i <= texts.size(); ++i) {
      Variant want = i < texts.size() ? texts[i] : Variant();
      EXPECT_EQ(ws->cells(row, static_cast<int32_t>(i) + 1)->value(), want)
          << ws->name() << " row " << row << " column " << i + 1;
    }
  }

  bool import_button_visible() { return sheet()->ole_objects("CommandButton1")->visible(); }

  std::filesystem::path dir_;
  std::string prog_id_;
  Ref<app::Application> app_;
  Ref<app::Workbook> host_;
  uint32_t cookie_ = 0;
  std::ostringstream out_;
};

using ::tally::testing_support::error_of;

// The exam description typed into UserForm1 in most cases.
inline const char* kExamForm = R"(
set UserForm1.TextBox1 一中
set UserForm1.TextBox2 2015
set UserForm1.TextBox3 期中考试
select UserForm1.OptionButton2
select UserForm1.OptionButton4
set UserForm1.TextBox4 11月3日
set UserForm1.TextBox5 11月5日
)";

}  // namespace tally::setup_test
