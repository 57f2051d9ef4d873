#include "bench/run_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/com/activation.h"
#include "platform/com/client.h"
#include "platform/com/registry.h"
#include "platform/ui/user_interface.h"

namespace tally::bench {

namespace fs = std::filesystem;
using rt::Variant;

namespace {

// Nobody at the keyboard: every message box is dismissed, every question
// answered with its usual answer.
class Unattended : public ui::UserInterface {
 public:
  void message_box(const std::string&) override {}
  bool prompt(ui::Prompt which, const std::string&) override { return ui::default_answer(which); }
  std::optional<std::string> open_file(const std::string&) override { return std::nullopt; }
  void run_form(forms::Form&) override {}
};

fs::path make_temp_dir(const char* stem) {
  std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  return pattern;
}

// The servers are registered once per process, in a registry of its own so
// that the benchmark never touches the user's.
fs::path& registry_dir() {
  static fs::path dir;
  return dir;
}

void register_servers() {
  static const bool done = [] {
    const fs::path registry = make_temp_dir("tally-runbench-registry");
    registry_dir() = registry;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(registry_dir(), ec);
    });
    com::set_registry_path(registry / "registry");
    const char* env = std::getenv("TALLY_LIB_DIR");
    const fs::path lib_dir = env && *env ? fs::path(env) : fs::path(TALLY_BINARY_DIR "/lib");
    for (const char* file : {"Tallycalc3.so", "Tallycalc.so", "Tallycalc2.so"}) {
      com::ServerLibrary lib = com::ServerLibrary::load(fs::canonical(lib_dir / file).string());
      if (lib.register_server() != com::S_OK) throw std::runtime_error(file);
    }
    ui::set_current(std::make_shared<Unattended>());
    return true;
  }();
  (void)done;
}

struct Subject {
  const char* header;
  double full;
  const char* teacher;
};

constexpr Subject kSubjectTable[kSubjects] = {
    {"语文", 150, "李老师"}, {"数学", 150, "赵老师"}, {"英语", 150, "钱老师"},
    {"政治", 100, "孙老师"}, {"历史", 100, "周老师"}, {"地理", 100, "吴老师"},
    {"物理", 100, "郑老师"}, {"化学", 100, "冯老师"}, {"生物", 100, "陈老师"},
    {"听力", 30, "钱老师"},  {"水平分", 20, ""},      {"照顾分", 10, ""}};

std::string comprehensive_full(const char* a, const char* b, const char* c) {
  const std::string last = std::to_string(2 + kSubjects);
  return "=sum(sumif(r1c3:r1c" + last + ",{\"" + a + "\",\"" + b + "\",\"" + c +
         "\"},r5006c3:r5006c" + last + "))";
}

}  // namespace

double status_kb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  }
  return 0;
}

void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

ClassRun::ClassRun(int students) {
  register_servers();
  dir_ = make_temp_dir("tally-runbench");
  app = rt::make_ref<app::Application>();
  cookie_ = com::register_running("excel.application", app);
  host = app->workbooks()->add();
  app->set_this_workbook(host);
  host->sheets(Variant(int16_t(1)))->set_name("登分表");
  lay_out(students);
  host->save_as((dir_ / "class.xlsx").string());
  calc_ = com::create_object("Tallycalc3.Tallycalc33");
}

ClassRun::~ClassRun() {
  calc_ = nullptr;
  if (cookie_) com::revoke_running(cookie_);
  host = nullptr;
  app = nullptr;
  // TALLY_RUNBENCH_KEEP leaves the class folders behind, to look at what
  // the runs wrote.
  if (std::getenv("TALLY_RUNBENCH_KEEP")) return;
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void ClassRun::lay_out(int students) {
  rt::Ref<app::Worksheet> ws = host->sheets(Variant(int16_t(1)));
  ws->range("A1")->set_value(Variant("学号"));
  ws->range("B1")->set_value(Variant("姓名"));
  for (int i = 0; i < kSubjects; ++i) {
    const Subject& s = kSubjectTable[i];
    ws->cells(1, 3 + i)->set_value(Variant(s.header));
    if (*s.teacher) ws->cells(5005, 3 + i)->set_value(Variant(s.teacher));
    ws->cells(5006, 3 + i)->set_value(Variant(s.full));
  }
  const int arts = 3 + kSubjects;
  ws->cells(1, arts)->set_value(Variant("文综"));
  ws->cells(5005, arts)->set_value(Variant("集体"));
  ws->cells(5006, arts)->set_formula_r1c1(comprehensive_full("政治", "历史", "地理"));
  ws->cells(1, arts + 1)->set_value(Variant("理综"));
  ws->cells(5005, arts + 1)->set_value(Variant("集体"));
  ws->cells(5006, arts + 1)->set_formula_r1c1(comprehensive_full("物理", "化学", "生物"));
  ws->cells(1, kRunTotalCol)->set_value(Variant("总分"));
  ws->cells(1, kRunRankCol)->set_value(Variant("名次"));
  ws->cells(5006, kRunTotalCol)
      ->set_formula_r1c1(
          "=sum(rc3:rc[-1])-sum(sumif(r1c3:r1c[-1],{\"文综\",\"理综\"},rc3:rc[-1]))");
  ws->range("c5000")->set_value(Variant("育才中学"));
  ws->range("c5001")->set_value(Variant(2026.0));
  ws->range("c5002")->set_value(Variant("期末考试"));
  ws->range("c5003")->set_value(Variant("秋季学期"));
  ws->range("c5004")->set_value(Variant("高二"));
  ws->range("c5007")->set_value(Variant("王老师"));
  ws->range("c5010")->set_value(Variant("1月5日至1月7日"));
  ws->range("c5011")->set_formula_r1c1("=r[-5]c[" + std::to_string(kRunTotalCol - 3) + "]");
  // Scores from a fixed linear congruence, so that every size sees ties and
  // the same mix; one student in 97 sat no examination at all, one in 13
  // missed a single subject.
  uint32_t seed = 20260105;
  for (int s = 0; s < students; ++s) {
    const int row = s + 2;
    ws->cells(row, 1)->set_value(Variant(std::to_string(230001 + s)));
    ws->cells(row, 2)->set_value(Variant("学生" + std::to_string(s + 1)));
    if (s % 97 == 96) continue;
    for (int j = 0; j < kSubjects; ++j) {
      seed = seed * 1664525u + 1013904223u;
      if (s % 13 == 5 && j == s % kSubjects) continue;
      const double full = kSubjectTable[j].full;
      ws->cells(row, 3 + j)->set_value(Variant(double((seed >> 8) % uint32_t(full + 1))));
    }
  }
}

void ClassRun::she1() { com::call_method(*calc_, "she1"); }

std::string ClassRun::run_problem() const {
  if (host->sheets()->count() < 2) return "no statistics sheet";
  const Variant total = host->sheets(Variant(int16_t(1)))->cells(2, kRunTotalCol)->value();
  if (!total.is_number()) return "no total in the first student row";
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  if (files < 2) return "no report beside the workbook";
  return "";
}

void ClassRun::save() { host->save(); }

void ClassRun::export_report() {
  com::put_ref(*calc_, "XLAPP", Variant(app));
  com::call_method(*calc_, "保存到新表");
}

}  // namespace tally::bench
