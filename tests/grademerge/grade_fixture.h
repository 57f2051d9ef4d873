#pragma once
// A grade workbook and its class reports made the way a grade office makes
// them: the grade by the set-up library's grade-group path, each class
// workbook by its head-teacher path with the students typed in and the class
// statistics run, which exports the report beside it. The merge class is
// created through the component layer, as the host creates it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/com/dispatch.h"
#include "platform/runtime/variant.h"
#include "platform/ui/user_interface.h"
#include "tests/support/variant_print.h"

namespace tally::grademerge::testing {

// Message boxes, prompts and open-file dialogs, recorded. Prompts take their
// default answer; the dialog answers `next_open` (cancelled when empty) every
// time it is shown, until a test changes it.
class RecordingUi : public ui::UserInterface {
 public:
  void message_box(const std::string& text) override { messages.push_back(text); }
  bool prompt(ui::Prompt which, const std::string&) override {
    ++prompts[which];
    return ui::default_answer(which);
  }
  std::optional<std::string> open_file(const std::string& title) override {
    dialogs.push_back(title);
    return next_open;
  }
  void run_form(forms::Form&) override;  // no form may wait here: an error

  std::optional<std::string> next_open;
  std::vector<std::string> messages;
  std::vector<std::string> dialogs;  // the titles, in order
  std::map<ui::Prompt, int> prompts;
};

struct Student {
  std::string number, name;
  std::vector<rt::Variant> scores;  // one per subject, Empty for none
};

struct ClassPlan {
  std::string label;                  // "101": the first three characters of every student number
  std::string head_teacher;           // the class's 班主任
  std::vector<std::string> teachers;  // one per subject of the grade, in order
  std::vector<Student> students;
};

// The subjects of the set-up form when nothing is ticked or unticked.
inline const std::vector<std::string> kDefaultSubjects = {"语文", "数学", "英语"};

// The title of the open-file dialog of the import.
std::string import_dialog_title();

class GradeTest : public ::testing::Test {
 protected:
  // Temp folder, registry with the set-up, class statistics and the three
  // merge editions registered, the recording UI current, an application
  // registered as the running "excel.application"; `merge` is edition 3.
  void SetUp() override;
  void TearDown() override;

  // A grade workbook made by the set-up library's grade-group path for
  // `classes` classes with the given subjects (captions of the set-up form,
  // in its order; empty: the form's defaults) and "否" for the comprehensive
  // columns, saved in the test folder as "grade.xlsx"; active and ThisWorkbook.
  // The set-up's own message is not kept in `ui_->messages`.
  void make_grade(int classes, const std::vector<std::string>& subjects = {});
  // A class report as a head teacher makes it: class workbook set up by the
  // set-up library with the grade's subjects, the students typed, the class
  // statistics run she1 (which exports the report next to it); the class
  // workbook is then closed. Returns the report's path; the grade workbook is
  // active and ThisWorkbook again, and the run's messages are not kept.
  std::filesystem::path make_report(const ClassPlan& wanted);
  // The steps of a click that does not complete the grade, called one by
  // one: the open-file dialog answers `report`, then fuzhi, ji1, ji2.
  void import_steps(const std::filesystem::path& report);
  // One click of the ImportButton (CommandButton1_Click) with the dialog
  // answering `report`.
  void click(const std::filesystem::path& report);
  // Through the component layer; every method but CommandButton1_Click gets
  // XLAPP bound to the application first, as the driver leaves it.
  rt::Variant call(const std::string& method);
  int call_error(const std::string& method, std::string* description = nullptr);  // 0 for none
  // The same on another edition's object ("Tallymerge.Tallymerge1" …).
  rt::Ref<com::IDispatch> create_merge(const std::string& prog_id) const;

  rt::Ref<app::Worksheet> sheet(const rt::Variant& index) const;  // of the grade workbook
  rt::Variant value(const rt::Variant& sheet, const std::string& address) const;
  std::string formula(const rt::Variant& sheet,
                      const std::string& address) const;  // R1C1, "" for none
  std::filesystem::path dir() const;
  // The subjects of the last make_grade.
  const std::vector<std::string>& subjects() const { return subjects_; }

  rt::Ref<app::Application> app;
  rt::Ref<app::Workbook> grade;
  rt::Ref<com::IDispatch> merge;
  std::shared_ptr<RecordingUi> ui_;

 private:
  // Runs the set-up's ksl on the active workbook with the answers `script`.
  void run_setup(const std::string& script);
  // A new workbook as the host makes one: "登分表" with the ImportButton,
  // saved as `file` in the test folder, active and ThisWorkbook.
  rt::Ref<app::Workbook> new_host(const std::string& file);

  std::filesystem::path dir_;
  std::vector<std::string> subjects_ = kDefaultSubjects;
  rt::Ref<com::IDispatch> setup_;
  rt::Ref<com::IDispatch> calc_;
  uint32_t cookie_ = 0;
};

// Values as short literals in expectations.
inline rt::Variant num(double v) { return rt::Variant(v); }
inline rt::Variant txt(const char* s) { return rt::Variant(s); }
inline rt::Variant at(int position) { return rt::Variant(int16_t(position)); }

}  // namespace tally::grademerge::testing
