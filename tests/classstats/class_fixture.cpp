#include "class_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <ostream>

#include "platform/com/activation.h"
#include "platform/com/client.h"
#include "platform/com/registry.h"
#include "platform/runtime/error.h"
#include "tests/support/lib_dir.h"
#include "tests/support/error_of.h"

namespace tally::classstats::testing {

namespace fs = std::filesystem;

namespace {

using testing_support::lib_dir;

void put(const rt::Ref<app::Range>& cell, const rt::Variant& v) {
  if (v.is_string() && !v.as_string().empty() && v.as_string()[0] == '=') {
    cell->set_formula_r1c1(v.as_string());
  } else if (!v.is_empty()) {
    cell->set_value(v);
  }
}

}  // namespace

std::string arts_full(int last) {
  return "=sum(sumif(r1c3:r1c" + std::to_string(last) +
         ",{\"政治\",\"历史\",\"地理\"},r5006c3:r5006c" + std::to_string(last) + "))";
}

std::string science_full(int last) {
  return "=sum(sumif(r1c3:r1c" + std::to_string(last) +
         ",{\"物理\",\"化学\",\"生物\"},r5006c3:r5006c" + std::to_string(last) + "))";
}

void ClassStatsTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "tally-calc-XXXXXX").string();
  ASSERT_TRUE(::mkdtemp(pattern.data()));
  dir_ = pattern;
  com::set_registry_path(dir_ / "registry");
  for (const char* file : {"Tallycalc3.so", "Tallycalc.so", "Tallycalc2.so"}) {
    com::ServerLibrary lib = com::ServerLibrary::load(fs::canonical(lib_dir() / file).string());
    ASSERT_EQ(lib.register_server(), com::S_OK) << file;
  }

  ui_ = std::make_shared<RecordingUi>();
  ui::set_current(ui_);
  app = rt::make_ref<app::Application>();
  cookie_ = com::register_running("excel.application", app);
  host = app->workbooks()->add();
  app->set_this_workbook(host);
  host->sheets(rt::Variant(int16_t(1)))->set_name("登分表");
  calc = com::create_object("Tallycalc3.Tallycalc33");
}

void ClassStatsTest::stop_running() {
  if (cookie_) com::revoke_running(cookie_);
  cookie_ = 0;
}

std::vector<std::string> ClassStatsTest::files() const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) {
    if (e.is_regular_file() && e.path().filename().string().rfind("registry", 0) != 0) {
      names.push_back(e.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

void ClassStatsTest::TearDown() {
  calc = nullptr;
  stop_running();
  host = nullptr;
  app = nullptr;
  ui::set_current(nullptr);
  com::set_registry_path(std::nullopt);
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void ClassStatsTest::lay_out(const ClassLayout& layout, const std::vector<Student>& students) {
  rt::Ref<app::Worksheet> ws = sheet(1);
  ws->range("A1")->set_value(txt("学号"));
  ws->range("B1")->set_value(txt("姓名"));
  const int first = 3;
  const int n = static_cast<int>(layout.columns.size());
  for (int i = 0; i < n; ++i) {
    const Column& col = layout.columns[i];
    if (!col.header.empty()) ws->cells(1, first + i)->set_value(rt::Variant(col.header));
    if (!col.teacher.empty()) ws->cells(5005, first + i)->set_value(rt::Variant(col.teacher));
    put(ws->cells(5006, first + i), col.full);
  }
  total_column = first + n;
  ws->cells(1, total_column)->set_value(txt("总分"));
  ws->cells(1, total_column + 1)->set_value(txt("名次"));
  ws->cells(5006, total_column)
      ->set_formula_r1c1(layout.direct
                             ? "=sum(rc3:rc[-1])"
                             : "=sum(rc3:rc[-1])-sum(sumif(r1c3:r1c[-1],{\"文综\",\"理综\"},"
                               "rc3:rc[-1]))");
  ws->range("c5000")->set_value(txt("育才中学"));
  ws->range("c5001")->set_value(num(2026));
  ws->range("c5002")->set_value(txt("期末考试"));
  ws->range("c5003")->set_value(txt("秋季学期"));
  ws->range("c5004")->set_value(txt("高二"));
  if (!layout.head_teacher.empty()) ws->range("c5007")->set_value(rt::Variant(layout.head_teacher));
  ws->range("c5010")->set_value(txt("1月5日至1月7日"));
  ws->range("c5011")->set_formula_r1c1("=r[-5]c[" + std::to_string(total_column - 3) + "]");
  if (layout.direct) ws->range("c5014")->set_value(txt("嗯"));
  for (size_t s = 0; s < students.size(); ++s) {
    const int row = static_cast<int>(s) + 2;
    put(ws->cells(row, 1), rt::Variant(students[s].number));
    put(ws->cells(row, 2), rt::Variant(students[s].name));
    for (size_t j = 0; j < students[s].scores.size(); ++j) {
      put(ws->cells(row, first + static_cast<int>(j)), students[s].scores[j]);
    }
  }
}

void ClassStatsTest::save_host(const std::string& name) { host->save_as((dir_ / name).string()); }

rt::Variant ClassStatsTest::call(const std::string& method) {
  if (method != "she1") com::put_ref(*calc, "XLAPP", rt::Variant(app));
  return com::call_method(*calc, method);
}

int ClassStatsTest::call_error(const std::string& method, std::string* description) {
  return ::tally::testing_support::error_of([&] { call(method); }, description);
}

rt::Ref<app::Worksheet> ClassStatsTest::sheet(int position) const {
  return host->sheets(rt::Variant(int16_t(position)));
}

rt::Variant ClassStatsTest::value(int position, const std::string& address) const {
  return sheet(position)->range(address)->value();
}

std::string ClassStatsTest::formula(int position, const std::string& address) const {
  return sheet(position)->range(address)->formula_r1c1();
}

}  // namespace tally::classstats::testing
