#pragma once
// A class workbook of a given size laid out as the head-teacher set-up
// leaves it (header row, ConfigBlock from C5000, teachers in row 5005, full
// marks in row 5006, both comprehensive columns, total and rank), saved in
// a folder of its own, with the application registered as the running one
// and the class statistics class created through the component layer, the
// way the host drives a run.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/app/app.h"
#include "platform/com/dispatch.h"

namespace tally::bench {

// The twelve subjects, then "文综" and "理综", from column C on.
inline constexpr int32_t kSubjects = 12;
inline constexpr int32_t kRunColumns = kSubjects + 2;
inline constexpr int32_t kRunTotalCol = 3 + kRunColumns;  // Q
inline constexpr int32_t kRunRankCol = kRunTotalCol + 1;  // R

class ClassRun {
 public:
  // Lays out `students` students (at most 4,998) and saves the workbook as
  // class.xlsx in a fresh temporary folder.
  explicit ClassRun(int students);
  ~ClassRun();
  ClassRun(const ClassRun&) = delete;
  ClassRun& operator=(const ClassRun&) = delete;

  // The whole run as the host calls it, save and export included.
  void she1();
  // The two disk steps of the run on their own, after a run.
  void save();
  void export_report();
  // Why the last run cannot have gone through, or "" when it looks sound:
  // the totals computed, the statistics sheet added and the report written
  // beside the workbook. Passed-over steps would otherwise time a run that
  // did not happen.
  std::string run_problem() const;

  const std::filesystem::path& dir() const { return dir_; }
  rt::Ref<app::Application> app;
  rt::Ref<app::Workbook> host;

 private:
  void lay_out(int students);

  std::filesystem::path dir_;
  rt::Ref<com::IDispatch> calc_;
  uint32_t cookie_ = 0;
};

// Kilobytes of a /proc/self/status field (VmHWM, VmRSS).
double status_kb(const std::string& field);
// Restarts the peak-memory count (VmHWM) from the present resident size.
void reset_peak();

}  // namespace tally::bench
