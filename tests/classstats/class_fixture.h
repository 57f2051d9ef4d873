#pragma once
// A class workbook laid out the way the head-teacher set-up leaves it
// (header row, ConfigBlock from C5000, teacher row 5005, full-marks row
// 5006), an application registered as the running one, and the class
// statistics class created through the component layer as the host does.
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

namespace tally::classstats::testing {

// Message boxes and prompts, answered as told and recorded.
class RecordingUi : public ui::UserInterface {
 public:
  void message_box(const std::string& text) override { messages.push_back(text); }
  bool prompt(ui::Prompt which, const std::string&) override {
    ++prompts[which];
    return answer;
  }
  std::optional<std::string> open_file(const std::string&) override { return std::nullopt; }
  void run_form(forms::Form&) override {}

  bool answer = true;
  std::map<ui::Prompt, int> prompts;
  std::vector<std::string> messages;
};

// One column of the header row from C on: its header, its cell of the
// full-marks row (a number, or a formula in R1C1 when a text starting with
// "=") and its teacher ("" for none).
struct Column {
  std::string header;
  rt::Variant full;
  std::string teacher;
};

struct Student {
  std::string number;
  std::string name;
  std::vector<rt::Variant> scores;  // one per subject column, Empty for none
};

struct ClassLayout {
  std::vector<Column> columns;  // the subject and comprehensive columns
  bool direct = false;          // C5014 "嗯": a comprehensive typed as one score
  std::string head_teacher = "王老师";
};

// The usual full-marks formulas of the comprehensive columns, for a sheet
// whose subjects stand in C to column `last`.
std::string arts_full(int last);
std::string science_full(int last);

class ClassStatsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the layout and the students into the score sheet; the total and
  // rank columns follow the given columns.
  void lay_out(const ClassLayout& layout, const std::vector<Student>& students);
  // Saves the host into the test's folder (the class run saves in place).
  void save_host(const std::string& name = "class.xlsx");
  rt::Variant call(const std::string& method);
  // The error number a call raises, 0 for none.
  int call_error(const std::string& method, std::string* description = nullptr);

  rt::Ref<app::Worksheet> sheet(int position) const;
  rt::Variant value(int position, const std::string& address) const;
  std::string formula(int position, const std::string& address) const;
  std::filesystem::path dir() const { return dir_; }
  // Takes the application out of the running-object table.
  void stop_running();
  // The files of the test's folder, names only, sorted.
  std::vector<std::string> files() const;

  std::shared_ptr<RecordingUi> ui_;
  rt::Ref<app::Application> app;
  rt::Ref<app::Workbook> host;
  rt::Ref<com::IDispatch> calc;
  int total_column = 0;  // of the last lay_out

 private:
  std::filesystem::path dir_;
  uint32_t cookie_ = 0;
};

// Values as short literals in expectations.
inline rt::Variant num(double v) { return rt::Variant(v); }
inline rt::Variant txt(const char* s) { return rt::Variant(s); }

}  // namespace tally::classstats::testing
