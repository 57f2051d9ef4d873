#include "bench/class_workbook.h"

#include <cmath>
#include <string>

#include "platform/runtime/convert.h"
#include "platform/runtime/number_text.h"

namespace tally::bench {

namespace {

using app::Range;
using app::Worksheet;
using rt::Ref;
using rt::Variant;

constexpr int32_t kTeacherRow = 5005;
constexpr int32_t kFullMarksRow = 5006;
constexpr int32_t kLastBlockSubject = 14;  // N

const char* const kHeaders[kScoreColumns] = {"语文",   "数学",   "英语", "政治", "历史",
                                             "地理",   "物理",   "化学", "生物", "听力",
                                             "水平分", "照顾分", "文综", "理综", "技术"};
const double kFullMarks[kScoreColumns] = {150, 150, 150, 100, 100, 100, 100, 100,
                                          100, 30,  22,  20,  300, 300, 100};

Variant text(const std::string& s) { return Variant(s); }

std::string scores(int32_t d, bool lower = false) {
  const char* r = lower ? "r" : "R";
  const char* c = lower ? "c" : "C";
  return std::string("登分表!") + r + "2" + c + "[" + std::to_string(d) + "]:" + r + "4999" + c +
         "[" + std::to_string(d) + "]";
}

bool equals(const Variant& v, const char* s) { return v.is_string() && v.as_string() == s; }

// One block below the last filled cell of column A, as the statistics run
// writes it: `k` is the score column, `total` picks the total's variant.
class BlockWriter {
 public:
  BlockWriter(ClassWorkbook& book, int32_t k, bool total)
      : score_(*book.score), stats_(*book.stats), k_(k), total_(total) {
    n_ = stats_.cells(65536, 1)->end(app::xlUp)->row();
  }

  void write() {
    title();
    header();
    figures();
    bands();
    box();
  }

 private:
  Ref<Range> at(int32_t offset, int32_t col) { return stats_.cells(n_ + offset, col); }
  int32_t d(int32_t j) const { return k_ - j; }
  std::string s(int32_t j) const { return scores(d(j)); }
  void repeat_down(int32_t col) {
    for (int32_t r = 4; r <= 5; ++r) at(r, col)->set_formula_r1c1("=r[-1]c");
  }

  void title() {
    at(1, 1)->set_value(score_.cells(1, k_)->value());
    const Variant head = at(1, 1)->value();
    comprehensive_ = equals(head, "文综") || equals(head, "理综");
    no_pass_ = comprehensive_ || equals(head, "听力");
    at(1, 2)->set_value(text(total_ ? "最高可到：" : "满分："));
    if (total_) {
      at(1, 3)->set_formula_r1c1("=登分表!r5011c3");
    } else if (comprehensive_) {
      at(1, 3)->set_value(Variant(300.0));
    } else {
      at(1, 3)->set_formula_r1c1("=(登分表!r5006c[" + std::to_string(k_ - 3) + "])");
    }
    full_ = rt::to_double(at(1, 3)->value());
    for (int32_t j = 4; j <= 9; ++j) at(1, j)->set_value(text("‖"));
    if (!total_ && !no_pass_) {
      at(1, 5)->set_value(text("及格分："));
      at(1, 6)->set_value(text("≥" + rt::number_text(full_ * 0.6)));
    }
  }

  void header() {
    const char* labels[] = {total_ ? "班主任" : "任课教师",
                            "实考人数",
                            "平均分",
                            "及格人数",
                            "及格率",
                            "最高分",
                            "最高姓名",
                            "最低分",
                            "最低姓名",
                            "分数段："};
    for (int32_t j = 1; j <= 10; ++j) at(2, j)->set_value(text(labels[j - 1]));
    at(3, 10)->set_value(text("人数"));
    at(4, 10)->set_value(text("向上累计"));
    at(5, 10)->set_value(text("此段占比"));
  }

  void figures() {
    if (total_) {
      for (int32_t r = 3; r <= 5; ++r) at(r, 1)->set_value(score_.range("C5007")->value());
    } else {
      at(3, 1)->set_value(score_.cells(kTeacherRow, k_)->value());
      repeat_down(1);
    }
    at(3, 2)->set_formula_r1c1("=SUMPRODUCT((" + s(2) + "<>\"\")*(" + s(2) + ">=0)*(" + s(2) +
                               "<=r[-2]c[1]))");
    repeat_down(2);
    at(3, 3)->set_formula_r1c1("=average(" + s(3) + ")");
    repeat_down(3);
    if (total_ || no_pass_) {
      at(3, 4)->set_value(text("▃▃"));
      at(3, 5)->set_value(text("▃▃"));
    } else {
      at(3, 4)->set_formula_r1c1("=SUMPRODUCT((" + s(4) + "<>\"\")*(" + s(4) +
                                 ">=r[-2]c[-1]*0.6)*(" + s(4) + "<=r[-2]c[-1]))");
      at(3, 5)->set_formula_r1c1("=rc[-1]/rc[-3]");
    }
    for (int32_t j = 4; j <= 5; ++j) {
      if (total_) {
        for (int32_t r = 4; r <= 5; ++r) at(r, j)->set_value(text("▃▃"));
      } else {
        repeat_down(j);
      }
    }
    at(3, 6)->set_formula_r1c1("=max(" + s(6) + ")");
    repeat_down(6);
    name_of(7);
    at(3, 8)->set_formula_r1c1("=min(" + s(8) + ")");
    repeat_down(8);
    name_of(9);
  }

  // The array formulas of the name columns, in their A1 form: FormulaArray
  // reads A1 texts here.
  void name_of(int32_t j) {
    const std::string left = app::column_letters(j - 1), here = app::column_letters(j);
    const std::string score = app::column_letters(k_);
    at(3, j)->set_formula_array("=INDEX(登分表!$B$2:$B$4999,MATCH(" + left +
                                std::to_string(n_ + 3) + ",登分表!" + score + "$2:" + score +
                                "$4999,0))");
    for (int32_t r = 4; r <= 5; ++r)
      at(r, j)->set_formula_array("=" + here + std::to_string(n_ + r - 1));
  }

  void bands() {
    double top = full_;
    int32_t nb = 0;
    if (total_) {
      const double bases[] = {1000, 900, 800, 700};
      for (double b : bases) {
        if (full_ >= b) {
          at(2, 11)->set_value(text(rt::number_text(b) + "以上"));
          stats_.range("B1")->set_value(Variant(b));
          top = b;
          nb = static_cast<int32_t>(std::nearbyint(b / 10));
          break;
        }
      }
    } else {
      at(2, 11)->set_value(at(1, 3)->value());
      nb = static_cast<int32_t>(std::nearbyint(full_ / 10));
    }
    for (int32_t i = 1; i <= nb; ++i) {
      at(2, 11 + i)->set_value(text(rt::number_text(top - 10.0 * i) + "—" +
                                    rt::number_text(top - (10.0 * (i - 1) + 0.25))));
    }
    if (total_) {
      at(3, 11)->set_formula_r1c1("=SUMPRODUCT((" + s(11) + "<>\"\")*(" + s(11) + ">=r1c2))");
    } else {
      at(3, 11)->set_formula_r1c1("=SUMPRODUCT((" + s(11) + "<>\"\")*(" + s(11) + "=r[-1]c))");
    }
    for (int32_t i = 1; i <= nb; ++i) {
      const std::string b = scores(d(11 + i), true);
      const std::string lo = rt::single_text(static_cast<float>(top - 10.0 * i));
      const std::string hi = rt::single_text(static_cast<float>(top - (10.0 * (i - 1) + 0.25)));
      at(3, 11 + i)->set_formula_r1c1("=SUMPRODUCT((" + b + "<>\"\")*(" + b + ">=" + lo + ")*(" +
                                      b + "<=" + hi + "))");
    }
    at(4, 11)->set_formula_r1c1("=r[-1]c");
    for (int32_t i = 1; i <= nb; ++i) at(4, 11 + i)->set_formula_r1c1("=rc[-1]+r[-1]c");
    for (int32_t i = 0; i <= nb; ++i) at(5, 11 + i)->set_formula_r1c1("=r[-2]c/r[-2]c2");
  }

  void box() {
    const int32_t r2 = stats_.cells(65536, 1)->end(app::xlUp)->row();
    const int32_t c2 = stats_.cells(n_ + 2, 189)->end(app::xlToLeft)->column();
    Ref<Range> r = stats_.range(at(2, 1), stats_.cells(r2, c2));
    Ref<app::Borders> b = r->borders();
    b->set_line_style(app::xlContinuous);
    b->set_weight(app::xlThin);
    b->set_color_index(5);
    r->border_around(app::xlContinuous, app::xlMedium, 5);
  }

  Worksheet& score_;
  Worksheet& stats_;
  int32_t k_;
  bool total_;
  int32_t n_ = 0;
  double full_ = 0;
  bool comprehensive_ = false;
  bool no_pass_ = false;
};

}  // namespace

ClassWorkbook::ClassWorkbook() {
  app = rt::make_ref<app::Application>();
  app->set_display_alerts(false);
  wb = app->workbooks()->add();
  score = wb->sheets(Variant(int32_t(1)));
  score->set_name("登分表");
  stats = wb->sheets()->add(Variant(), Variant(score));
  stats->set_name("统计表");
}

void fill_score_sheet(Worksheet& score) {
  score.range("A1")->set_value(text("学号"));
  score.range("B1")->set_value(text("姓名"));
  for (int32_t j = 0; j < kScoreColumns; ++j) {
    score.cells(1, kFirstScore + j)->set_value(text(kHeaders[j]));
    score.cells(kFullMarksRow, kFirstScore + j)->set_value(Variant(kFullMarks[j]));
    if (j < 10)
      score.cells(kTeacherRow, kFirstScore + j)->set_value(text("教师" + std::to_string(j)));
  }
  score.cells(1, kTotalCol)->set_value(text("总分"));
  score.cells(1, kRankCol)->set_value(text("名次"));

  const int32_t rows = kLastStudent - kFirstStudent + 1;
  app::Values v(rows, 2 + kScoreColumns);
  for (int32_t i = 1; i <= rows; ++i) {
    const int32_t row = kFirstStudent + i - 1;
    v.set(i, 1, Variant(double(20260000 + i)));
    v.set(i, 2, text("学生" + std::to_string(i)));
    for (int32_t j = 0; j < kScoreColumns; ++j) {
      const int32_t span = static_cast<int32_t>(kFullMarks[j]) + 1;
      const int32_t x = (row * 37 + j * 11 + (row * row) % 97) % span;
      // About one absent mark in two hundred.
      if ((row + j) % 211 == 0) {
        v.set(i, 3 + j, text("缺考"));
      } else {
        v.set(i, 3 + j, Variant(double(x)));
      }
    }
  }
  score.range("A2:Q4999")->set_values(v);
  score.range("R2:R4999")->set_formula_r1c1("=SUM(RC3:RC[-1])");

  const char* config[] = {"某某中学", "2026", "期末考试", "秋季学期", "高二"};
  for (int32_t i = 0; i < 5; ++i) score.cells(5000 + i, 3)->set_value(text(config[i]));
  score.range("C5007")->set_value(text("班主任甲"));
  score.range("C5010")->set_value(text("1月5日至1月7日"));
  score.cells(kFullMarksRow, kTotalCol)->set_formula_r1c1("=sum(rc3:rc[-1])");
  score.range("C5011")->set_formula_r1c1("=r[-5]c[15]");
}

void write_ranks(Worksheet& score) {
  score.range("S2:S4999")->set_formula_r1c1("=SUMPRODUCT((R2C[-1]:R4999C[-1]>RC[-1])*1)+1");
}

void write_blocks(ClassWorkbook& book) {
  book.stats->range("A1")->set_value(text("高二（1）班期末考试成绩统计表"));
  for (int32_t k = kFirstScore; k <= kLastBlockSubject; ++k) BlockWriter(book, k, false).write();
  const int32_t c = book.score->range("GG1")->end(app::xlToLeft)->column();
  BlockWriter(book, c - 1, true).write();
}

void reset_stats_sheet(Worksheet& stats) { stats.used_range()->clear(); }

double evaluate_all(ClassWorkbook& book) {
  double sum = 0;
  for (Ref<Range> r : {book.score->range("S2:S4999"), book.stats->range("A1:GG10000")}) {
    r->values().for_each([&](int32_t, int32_t, const Variant& x) {
      if (x.is_number()) sum += x.number();
    });
  }
  return sum;
}

void freeze(Worksheet& ws) {
  Ref<Range> r = ws.range("a1:gg10000");
  r->set_values(r->values());
}

}  // namespace tally::bench
