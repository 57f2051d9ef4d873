#pragma once
// The deliverables as the host meets them, for tests that drive a class's
// methods: libraries loaded from their files and registered in a store of the
// test's own, a fresh application entered as the running one, a scripted
// user interface with no answers, and workbooks built in memory.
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

namespace tally::testing_support {

class ServerTest : public ::testing::Test {
 protected:
  // The libraries (file names without ".so") the test creates classes of.
  explicit ServerTest(std::vector<std::string> libraries) : libraries_(std::move(libraries)) {}

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tally-srv-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    dir_ = pattern;
    com::set_registry_path(dir_ / "registry");
    for (const std::string& lib : libraries_) {
      auto file = std::filesystem::canonical(lib_dir() / (lib + ".so")).string();
      com::ServerLibrary server = com::ServerLibrary::load(file);
      ASSERT_EQ(server.register_server(), com::S_OK) << lib;
    }
    ui_ = std::make_shared<ui::ScriptedInterface>(script_, shown_);
    ui::set_current(ui_);
    app = rt::make_ref<app::Application>();
    cookie_ = com::register_running("excel.application", app);
    running_ = true;
  }

  void TearDown() override {
    stop_running();
    ui::set_current(nullptr);
    com::set_registry_path(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The application is no longer in the running-object table.
  void stop_running() {
    if (running_) com::revoke_running(cookie_);
    running_ = false;
  }

  rt::Ref<com::IDispatch> create(const std::string& prog_id) { return com::create_object(prog_id); }
  void call(const rt::Ref<com::IDispatch>& obj, const char* method) {
    com::call_method(*obj, method);
  }
  // The error number a call raises; 0 when it raises none.
  int call_error(const rt::Ref<com::IDispatch>& obj, const char* method) {
    return ::tally::testing_support::error_of([&] { com::call_method(*obj, method); });
  }
  void set_xlapp(const rt::Ref<com::IDispatch>& obj) {
    com::put_ref(*obj, "XLAPP", rt::Variant(app));
  }
  // Whether the class's XLAPP holds this test's application.
  bool holds_app(const rt::Ref<com::IDispatch>& obj) {
    rt::Variant v = com::get_property(*obj, "XLAPP");
    return v.is_object() && v.as_object().get() == static_cast<rt::Object*>(app.get());
  }

  // A new workbook, made the active one, with the score sheet "登分表" and
  // the statistics sheet "统计表"; the score sheet is the active sheet.
  rt::Ref<app::Workbook> score_book() {
    rt::Ref<app::Workbook> wb = app->workbooks()->add();
    wb->sheets(int32_t{1})->set_name("登分表");
    rt::Ref<app::Worksheet> stats = wb->sheets()->add({}, rt::Variant(wb->sheets(int32_t{1})));
    stats->set_name("统计表");
    wb->sheets(int32_t{1})->select();
    return wb;
  }

  // What reached a person through the user interface.
  std::string shown() const { return shown_.str(); }

  rt::Ref<app::Application> app;

 private:
  std::vector<std::string> libraries_;
  std::filesystem::path dir_;
  std::istringstream script_;
  std::ostringstream shown_;
  std::shared_ptr<ui::ScriptedInterface> ui_;
  uint32_t cookie_ = 0;
  bool running_ = false;
};

}  // namespace tally::testing_support
