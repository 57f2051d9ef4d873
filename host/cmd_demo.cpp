// `tally demo [DIR]`: a class workbook's whole life with the built-in sample,
// three classes over: new, set-up from an answers file, the scores typed,
// the statistics run and its class report; then the grade workbook, set up
// by the grade group, takes the three reports in, one click each, and
// exports the grade report. Every step runs the command a person would run,
// so the demo goes through what they use and nothing else.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/application.h"
#include "host/book_access.h"
#include "host/command.h"
#include "host/demo_data.h"
#include "host/options.h"
#include "platform/app/address.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/error.h"

namespace tally::host {

namespace {

namespace fs = std::filesystem;

constexpr int kPathNotFound = 76;
constexpr int kBlockRows = 5;  // a statistics block: its title and four rows
// Up to the block's own figures; the score bands beyond run a hundred columns wide.
constexpr int32_t kShownCols = 11;

// tally-demo-1, -2, …: the first that is not there yet.
fs::path fresh_folder() {
  for (int n = 1;; ++n) {
    fs::path p = fs::current_path() / ("tally-demo-" + std::to_string(n));
    if (!fs::exists(p)) return p;
  }
}

void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
  if (!out.flush()) throw rt::Error(kPathNotFound, "cannot write " + p.string(), "tally");
}

struct ChildRun {
  int status = -1;
  std::string out;
};

// This program with `args`, stdin from /dev/null (nobody at a terminal, so
// messages are printed and answered OK), its standard output collected.
ChildRun run_self(const std::vector<std::string>& args) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::vector<char*> argv{const_cast<char*>(self.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw rt::Error(rt::err::kApplication, "cannot make a pipe", "tally");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);

  ChildRun run;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    run.out.append(buf, static_cast<size_t>(n));
  }
  ::close(pipe_fds[0]);
  if (spawned != 0)
    throw rt::Error(rt::err::kApplication, "cannot start " + self + " again", "tally");
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return run;
}

// One of the commands, run as a person runs it: this program again, in a
// process of its own. In one process the libraries would stay loaded from
// one class to the next and carry a form's held answer over, which no
// person running the commands one by one ever meets. Its output is indented
// under the demo's own lines; its errors go to stderr as they come.
void run_command(Context& ctx, std::string_view name, std::vector<std::string> args) {
  ctx.out << "$ tally " << name;
  for (const std::string& a : args) ctx.out << ' ' << a;
  ctx.out << '\n';
  ctx.out.flush();
  args.insert(args.begin(), std::string(name));
  const ChildRun run = run_self(args);
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) ctx.out << "  " << line << '\n';
  if (run.status != 0)
    throw rt::Error(
        rt::err::kApplication,
        "tally " + std::string(name) + " ended with status " + std::to_string(run.status), "tally");
}

// The rows of the statistics sheet's last block (the totals) up to column K,
// as "A57:K61"; nullopt when the sheet has none.
std::optional<std::string> last_block(const fs::path& book) {
  rt::Ref<app::Application> application = make_application();
  application->set_enable_events(false);
  rt::Ref<app::Workbook> wb = application->workbooks()->open(book.string());
  rt::Ref<app::Worksheet> ws = sheet_of(*wb, std::string("统计表"));
  app::Rect content;
  if (!ws->book().content_rect(ws->id(), content)) return std::nullopt;
  const int32_t top = std::max(content.row1, content.row2 - kBlockRows + 1);
  return app::format_address(app::Rect{top, 1, content.row2, std::min(content.col2, kShownCols)},
                             false);
}

int run_demo(Context& ctx, std::span<const std::string> args) {
  Options opts(args, {});
  opts.expect_positional(0, 1);
  const fs::path dir =
      fs::absolute(opts.positional().empty() ? fresh_folder() : fs::path(opts.positional()[0]));
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir))
    throw rt::Error(kPathNotFound, "cannot make the folder " + dir.string(), "tally");
  ctx.out << "demo folder: " << dir.string() << '\n';

  std::vector<std::pair<fs::path, std::vector<fs::path>>> made;
  for (const DemoClass& c : demo_classes()) {
    ctx.out << "\n== class " << c.label << " ==\n";
    const fs::path book = dir / c.book;
    const fs::path answers = dir / ("demo-" + c.label + "-answers.txt");
    const fs::path scores = dir / ("demo-" + c.label + "-scores.csv");
    write_file(answers, c.answers);
    write_file(scores, c.scores);
    run_command(ctx, "new", {book.string()});
    run_command(ctx, "setup", {book.string(), "--answers", answers.string()});
    run_command(ctx, "type", {book.string(), scores.string()});
    FolderSnapshot folder(dir);
    run_command(ctx, "calc", {book.string()});
    made.emplace_back(book, folder.written(".xls"));
  }

  ctx.out << "\n== the grade ==\n";
  const fs::path grade = dir / "grade.xlsx";
  const fs::path grade_answers = dir / "demo-grade-answers.txt";
  write_file(grade_answers, demo_grade_answers());
  run_command(ctx, "new", {grade.string()});
  run_command(ctx, "setup", {grade.string(), "--answers", grade_answers.string()});
  std::vector<std::string> import_args{grade.string()};
  for (const auto& made_class : made)
    for (const fs::path& r : made_class.second) import_args.push_back(r.string());
  FolderSnapshot folder(dir);
  run_command(ctx, "import", import_args);
  const std::vector<fs::path> grade_reports = folder.written(".xls");

  ctx.out << "\nfiles:\n";
  for (const auto& [book, reports] : made) {
    ctx.out << "  class workbook: " << book.string() << '\n';
    for (const fs::path& r : reports) ctx.out << "  class report:   " << r.string() << '\n';
  }
  ctx.out << "  grade workbook: " << grade.string() << '\n';
  for (const fs::path& r : grade_reports) ctx.out << "  grade report:   " << r.string() << '\n';
  const fs::path first = made.front().first;
  if (std::optional<std::string> block = last_block(first)) {
    ctx.out << "\nthe totals block of " << first.filename().string() << ", sheet 统计表:\n";
    run_command(ctx, "show", {first.string(), "--sheet", "统计表", "--range", *block});
  }
  return 0;
}

}  // namespace

extern const Command kDemoCommand;
const Command kDemoCommand{"demo", "[DIR]",
                           "the built-in sample run: three class workbooks of one grade made, set "
                           "up, typed and computed in DIR (default: a new tally-demo-N folder)",
                           run_demo};

}  // namespace tally::host
