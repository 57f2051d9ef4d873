#include "grade_fixture.h"

#include <stdlib.h>

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/com/activation.h"
#include "platform/com/client.h"
#include "platform/com/registry.h"
#include "platform/runtime/error.h"
#include "platform/ui/scripted.h"
#include "tests/support/lib_dir.h"
#include "tests/support/error_of.h"

namespace tally::grademerge::testing {

namespace fs = std::filesystem;

namespace {

using testing_support::lib_dir;

// The exam as every workbook of the grade describes it: 一中, 2026, 期末考试,
// 秋季学期 (OptionButton2), 高一 (OptionButton3).
constexpr const char* kExamForm =
    "set UserForm1.TextBox1 一中\n"
    "set UserForm1.TextBox2 2026\n"
    "set UserForm1.TextBox3 期末考试\n"
    "select UserForm1.OptionButton2\n"
    "select UserForm1.OptionButton3\n"
    "set UserForm1.TextBox4 2026-12-01\n"
    "set UserForm1.TextBox5 2026-12-02\n";

// The twelve check boxes of the set-up forms, in their order.
const std::vector<std::string> kCaptions = {"语文", "数学", "英语", "政治", "历史",   "地理",
                                            "物理", "化学", "生物", "听力", "水平分", "照顾分"};

int check_box_of(const std::string& caption) {
  for (size_t i = 0; i < kCaptions.size(); ++i)
    if (kCaptions[i] == caption) return static_cast<int>(i) + 1;
  throw std::invalid_argument("no subject of the set-up form is called " + caption);
}

// The teacher's box of subject `box` on the head-teacher form; 0 for none.
int teacher_box_of(int box) { return box <= 9 ? box + 1 : box == 10 ? 22 : 0; }

// Ticks exactly `subjects` on `form`: the first three boxes start ticked.
std::string tick_lines(const std::string& form, const std::vector<std::string>& subjects) {
  std::vector<bool> want(kCaptions.size() + 1, false);
  for (const std::string& s : subjects) want[check_box_of(s)] = true;
  std::string lines;
  for (int box = 1; box <= static_cast<int>(kCaptions.size()); ++box) {
    if (want[box]) {
      lines += "tick " + form + ".CheckBox" + std::to_string(box) + "\n";
    } else if (box <= 3) {
      lines += "untick " + form + ".CheckBox" + std::to_string(box) + "\n";
    }
  }
  return lines;
}

}  // namespace

void RecordingUi::run_form(forms::Form&) {
  throw ui::InteractionError("a form waits for an answer, and this test gives none");
}

std::string import_dialog_title() {
  return "请选择一个班的成绩表，单击“打开”" + std::string(27, ' ') + "Merrow友情提示";
}

void GradeTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "tally-merge-XXXXXX").string();
  ASSERT_TRUE(::mkdtemp(pattern.data()));
  dir_ = pattern;
  com::set_registry_path(dir_ / "registry");
  // A copy of the set-up library of its own, so the forms start unloaded in
  // every test as in a fresh application process.
  const fs::path form_copy = dir_ / "Tallyform3.so";
  fs::copy_file(lib_dir() / "Tallyform3.so", form_copy);
  std::vector<fs::path> libraries = {form_copy};
  for (const char* file : {"Tallycalc3.so", "Tallymerge3.so", "Tallymerge.so", "Tallymerge2.so"})
    libraries.push_back(fs::canonical(lib_dir() / file));
  for (const fs::path& file : libraries) {
    com::ServerLibrary lib = com::ServerLibrary::load(file.string());
    ASSERT_EQ(lib.register_server(), com::S_OK) << file;
  }
  ui_ = std::make_shared<RecordingUi>();
  ui::set_current(ui_);
  app = rt::make_ref<app::Application>();
  cookie_ = com::register_running("excel.application", app);
  setup_ = com::create_object("Tallyform3.Tallyform33");
  calc_ = com::create_object("Tallycalc3.Tallycalc33");
  merge = com::create_object("Tallymerge3.Tallymerge33");
}

void GradeTest::TearDown() {
  merge = nullptr;
  setup_ = nullptr;
  calc_ = nullptr;
  if (cookie_) com::revoke_running(cookie_);
  cookie_ = 0;
  grade = nullptr;
  app = nullptr;
  ui::set_current(nullptr);
  com::set_registry_path(std::nullopt);
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

rt::Ref<app::Workbook> GradeTest::new_host(const std::string& file) {
  rt::Ref<app::Workbook> wb = app->workbooks()->add();
  rt::Ref<app::Worksheet> first = wb->sheets(at(1));
  first->set_name("登分表");
  first->add_control(doc::Control{"CommandButton1", "导入", true, {}});
  wb->save_as((dir_ / file).string());
  app->set_this_workbook(wb);
  return wb;
}

void GradeTest::run_setup(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out;
  auto scripted = std::make_shared<ui::ScriptedInterface>(in, out);
  ui::set_current(scripted);
  try {
    com::call_method(*setup_, "ksl");
  } catch (...) {
    ui::set_current(ui_);
    throw;
  }
  ui::set_current(ui_);
  if (scripted->remaining() != 0)
    throw std::logic_error("the set-up left answers unused:\n" + script + "output:\n" + out.str());
}

void GradeTest::make_grade(int classes, const std::vector<std::string>& subjects) {
  subjects_ = subjects.empty() ? kDefaultSubjects : subjects;
  grade = new_host("grade.xlsx");
  run_setup(std::string(kExamForm) + "click UserForm1.CommandButton2\n" +
            "set UserForm3.TextBox1 " + std::to_string(classes) + "\n" +
            tick_lines("UserForm3", subjects_) +
            "select UserForm3.OptionButton2\n"
            "click UserForm3.CommandButton2\n");
  if (grade->sheets()->count() != 3)
    throw std::logic_error("the grade set-up did not make its three sheets");
  ui_->messages.clear();
}

fs::path GradeTest::make_report(const ClassPlan& wanted) {
  if (wanted.teachers.size() > subjects_.size())
    throw std::invalid_argument("more teachers than subjects");
  rt::Ref<app::Workbook> cls = new_host("class-" + wanted.label + ".xlsx");
  std::string script = std::string(kExamForm) + "click UserForm1.CommandButton1\n" +
                       "set UserForm2.TextBox1 " + wanted.head_teacher + "\n" +
                       tick_lines("UserForm2", subjects_);
  for (size_t i = 0; i < wanted.teachers.size(); ++i) {
    const int box = teacher_box_of(check_box_of(subjects_[i]));
    if (box && !wanted.teachers[i].empty())
      script += "set UserForm2.TextBox" + std::to_string(box) + " " + wanted.teachers[i] + "\n";
  }
  run_setup(script + "select UserForm2.OptionButton2\nclick UserForm2.CommandButton1\n");

  rt::Ref<app::Worksheet> score = cls->sheets(at(1));
  for (size_t s = 0; s < wanted.students.size(); ++s) {
    const int row = static_cast<int>(s) + 2;
    const Student& st = wanted.students[s];
    score->cells(row, 1)->set_value(rt::Variant(st.number));
    score->cells(row, 2)->set_value(rt::Variant(st.name));
    for (size_t j = 0; j < st.scores.size(); ++j)
      if (!st.scores[j].is_empty())
        score->cells(row, 3 + static_cast<int>(j))->set_value(st.scores[j]);
  }
  com::call_method(*calc_, "she1");

  const fs::path report = dir_ / (cls->sheets(at(2))->range("A1")->value().as_string() + ".xls");
  if (!fs::exists(report)) {
    std::string told;
    for (const std::string& m : ui_->messages) told += "\n" + m;
    throw std::logic_error("the class run wrote no report " + report.string() + told);
  }
  cls->close(rt::Variant(false));
  grade->activate();
  app->set_this_workbook(grade);
  ui_->messages.clear();
  return report;
}

void GradeTest::import_steps(const fs::path& report) {
  ui_->next_open = report.string();
  call("fuzhi");
  call("ji1");
  call("ji2");
}

void GradeTest::click(const fs::path& report) {
  ui_->next_open = report.string();
  call("CommandButton1_Click");
}

rt::Variant GradeTest::call(const std::string& method) {
  if (method != "CommandButton1_Click") com::put_ref(*merge, "XLAPP", rt::Variant(app));
  return com::call_method(*merge, method);
}

int GradeTest::call_error(const std::string& method, std::string* description) {
  return ::tally::testing_support::error_of([&] { call(method); }, description);
}

rt::Ref<com::IDispatch> GradeTest::create_merge(const std::string& prog_id) const {
  return com::create_object(prog_id);
}

rt::Ref<app::Worksheet> GradeTest::sheet(const rt::Variant& index) const {
  return grade->sheets(index);
}

rt::Variant GradeTest::value(const rt::Variant& sheet_index, const std::string& address) const {
  return sheet(sheet_index)->range(address)->value();
}

std::string GradeTest::formula(const rt::Variant& sheet_index, const std::string& address) const {
  rt::Ref<app::Range> cell = sheet(sheet_index)->range(address);
  return cell->has_formula() ? cell->formula_r1c1() : std::string();
}

fs::path GradeTest::dir() const { return dir_; }

}  // namespace tally::grademerge::testing
