// The three score-sheet builders, one family for both set-up paths. Each
// builder's cells are written in the order it has always written them: the
// formulas go in before the compaction and rely on the reference adjustment
// of deleting cells with shift left, and hanzh writes O1 twice, the dialog's
// answer overriding the ticks.
#include "setup/score_layout.h"

#include <initializer_list>

#include "platform/app/range.h"
#include "platform/runtime/compare.h"
#include "platform/runtime/int16.h"
#include "setup/setup_forms.h"

namespace tally::setup {

namespace {

constexpr const char* kTotal = "=sum(rc3:rc[-1])";
constexpr const char* kTotalLessComprehensive =
    "=sum(rc3:rc[-1])-sum(sumif(r1c3:r1c[-1],{\"文综\",\"理综\"},rc3:rc[-1]))";

// One run of a builder: the application, the score sheet and the forms read.
class Layout {
 public:
  Layout(forms::Form& form, const LayoutPath& path)
      : form_(form), path_(path), exam_(form.forms()["UserForm1"]) {}

  // Frame steps 1 to 4.
  void begin() {
    xl_ = bind_excel(form_);
    xl_->active_window()->set_visible(true);
    if (path_.switches_screen) xl_->set_screen_updating(false);
    sheet_ = active_workbook(*xl_)->sheets(rt::Variant(int32_t{1}));
  }

  // Frame steps 6 to 8.
  void finish() {
    compact_subject_columns(*sheet_, form_);
    active_workbook(*xl_)->sheets(rt::Variant(int32_t{1}))->set_name("登分表");
    if (path_.switches_screen) xl_->set_screen_updating(true);
  }

  // ---- the ConfigBlock from UserForm1 ----
  void school() { put("C5000", exam_["TextBox1"].value()); }
  void exam_year() { put("C5001", exam_["TextBox2"].value()); }
  void exam_name() { put("C5002", exam_["TextBox3"].value()); }
  void exam_dates() { put("C5010", exam_["TextBox4"].text() + "至" + exam_["TextBox5"].text()); }
  // Spring only when chosen; anything else is the autumn term.
  void term() {
    forms::Control& spring = exam_["OptionButton1"];
    put("C5003", spring.checked() ? spring.caption() : exam_["OptionButton2"].caption());
  }
  // The first grade level chosen; none leaves the cell as it was.
  void grade_level() {
    for (const char* name : {"OptionButton3", "OptionButton4", "OptionButton5"}) {
      if (exam_[name].checked()) {
        put("C5004", exam_[name].caption());
        return;
      }
    }
  }
  // HeadTeacherCell, or ClassCountCell on the grade path.
  void head_cell() { put("C5007", form_["TextBox1"].value()); }

  // ---- rows 1, 5005 and 5006 ----
  void id_headers() {
    put("A1", "学号");
    put("B1", "姓名");
  }
  void subject_headers(int first, int last) {
    for (rt::Int16 i = first; i <= last; ++i)
      sheet_->cells(1, rt::add16(i, 2))->set_value(rt::Variant(check_box(i).caption()));
  }
  // Texts from `column` on in row 1, then the rank headers of the path.
  void tail_headers(int column, std::initializer_list<const char*> texts) {
    rt::Int16 col = column;
    for (const char* t : texts) {
      put_at(1, col, t);
      ++col;
    }
    for (const char* t : path_.rank_headers) {
      put_at(1, col, t);
      ++col;
    }
  }
  void teachers() {
    rt::Int16 col = 3;
    for (const char* box : path_.teacher_boxes) {
      put_at(5005, col, form_[box].value());
      ++col;
    }
  }
  void full_marks(int first, int last) {
    for (rt::Int16 i = first; i <= last; ++i)
      put_at(5006, rt::add16(i, 2), form_[path_.full_marks_boxes[i - 1]].value());
  }

  // ---- hanzh's single comprehensive column ----
  // Tick rule: all of 政治, 历史, 地理 give "文综", else all of 物理, 化学, 生物
  // give "理综"; otherwise O1 is left alone.
  void comprehensive_by_ticks() {
    if (all_ticked(4, 6))
      put("O1", "文综");
    else if (all_ticked(7, 9))
      put("O1", "理综");
  }
  // Dialog rule: an answer held by UserForm4 replaces what the ticks chose.
  void comprehensive_by_dialog() {
    forms::Form& dialog = form_.forms()["UserForm4"];
    for (const char* name : {"OptionButton1", "OptionButton2"}) {
      if (dialog[name].checked()) {
        put("O1", dialog[name].caption());
        return;
      }
    }
  }
  bool single_score_answer() {
    forms::Form& dialog = form_.forms()["UserForm4"];
    return dialog["OptionButton1"].checked() || dialog["OptionButton2"].checked();
  }
  // O5006: 300 for a single score, else the components' sum by the header
  // that O1 now shows, else nothing.
  void comprehensive_full_marks(bool answer) {
    if (answer) {
      formula("O5006", "300");
      return;
    }
    rt::Variant header = sheet_->range("O1")->value();
    if (rt::equals_text(header, "文综"))
      formula("O5006", path_.arts_formula);
    else if (rt::equals_text(header, "理综"))
      formula("O5006", path_.science_formula);
  }
  // C5014 with P5006: a single score counts in the total as it stands; a
  // summed column is taken out again, since its components are counted.
  void direct_mark_and_total(bool answer) {
    if (answer) {
      put("C5014", "嗯");
      formula("P5006", kTotal);
    } else {
      formula("P5006", kTotalLessComprehensive);
    }
  }

  void put(const char* address, const rt::Variant& v) { sheet_->range(address)->set_value(v); }
  void formula(const char* address, const char* text) {
    sheet_->range(address)->set_formula_r1c1(text);
  }
  const LayoutPath& path() const { return path_; }

 private:
  forms::Control& check_box(int i) { return form_["CheckBox" + std::to_string(i)]; }
  bool all_ticked(int first, int last) {
    for (int i = first; i <= last; ++i)
      if (!check_box(i).checked()) return false;
    return true;
  }
  void put_at(int row, int col, const rt::Variant& v) { sheet_->cells(row, col)->set_value(v); }

  forms::Form& form_;
  const LayoutPath& path_;
  forms::Form& exam_;
  rt::Ref<app::Application> xl_;
  rt::Ref<app::Worksheet> sheet_;
};

}  // namespace

void bhanzh(forms::Form& form, const LayoutPath& path) {
  Layout l(form, path);
  l.begin();
  l.school();
  l.exam_year();
  l.exam_name();
  l.exam_dates();
  l.term();
  l.grade_level();
  l.teachers();
  l.full_marks(1, 12);
  l.head_cell();
  l.id_headers();
  l.subject_headers(1, 12);
  l.tail_headers(15, {"总分"});
  l.formula("O5006", kTotal);
  l.formula("C5011", path.total_link[0]);
  l.finish();
}

void hanzh(forms::Form& form, const LayoutPath& path) {
  Layout l(form, path);
  l.begin();
  l.id_headers();
  l.subject_headers(1, 9);
  l.comprehensive_by_ticks();
  l.comprehensive_by_dialog();
  l.subject_headers(10, 12);
  l.tail_headers(16, {"总分"});
  l.school();
  l.exam_year();
  l.exam_name();
  l.exam_dates();
  l.term();
  l.grade_level();
  l.teachers();
  l.put("O5005", "集体");
  l.full_marks(1, 9);
  const bool answer = l.single_score_answer();
  l.comprehensive_full_marks(answer);
  l.direct_mark_and_total(answer);
  l.formula("C5011", path.total_link[1]);
  l.full_marks(10, 12);
  l.head_cell();
  l.finish();
}

void hanlzh(forms::Form& form, const LayoutPath& path) {
  Layout l(form, path);
  l.begin();
  l.id_headers();
  l.subject_headers(1, 12);
  l.tail_headers(15, {"文综", "理综", "总分"});
  l.school();
  l.exam_year();
  l.exam_name();
  l.term();
  l.grade_level();
  l.teachers();
  l.put("O5005", "集体");
  l.put("P5005", "集体");
  l.full_marks(1, 9);
  l.formula("O5006", path.arts_formula);
  l.formula("P5006", path.science_formula);
  l.formula("Q5006", kTotalLessComprehensive);
  l.exam_dates();
  l.formula("C5011", path.total_link[2]);
  l.formula("C5012", "=r[-6]c[12]");
  l.formula("C5013", "=r[-7]c[13]");
  l.full_marks(10, 12);
  l.head_cell();
  l.finish();
}

}  // namespace tally::setup
