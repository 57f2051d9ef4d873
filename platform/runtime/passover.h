#pragma once
// Passing over errors, the way a method that resumes at the next statement
// after a failure runs: each statement is one step, and
// - a failing step is abandoned and the next step runs;
// - a failure inside a method that a step calls ends that method at the
//   failing point (the exception leaves it) and the caller goes on with its
//   own next step;
// - a failure while a condition is evaluated counts as the condition being
//   met, so the guarded step runs.
//
//   rt::PassOver run;
//   run.step([&] { sort_rows(); });
//   if (run.condition([&] { return equals_text(cell, "总分"); }))
//     run.step([&] { mark_total(); });
//
// Only rt::Error is passed over: any other exception is a fault of this
// program, not a failing step of the macro code, and goes on to the caller.
// A condition in a loop that keeps failing keeps counting as met, as in the
// language, so such a loop needs a bound of its own.
// Nothing passed over is shown to a user; the record of failures is there so
// that a caller or a log can still say what went wrong.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/runtime/error.h"

namespace tally::rt {

struct Failure {
  int number = 0;
  std::string description;
  std::string source;
};

class PassOver {
 public:
  // Runs one step; false when it failed and was passed over.
  template <class F>
  bool step(F&& f) {
    try {
      std::invoke(std::forward<F>(f));
      return true;
    } catch (const Error& e) {
      record(e);
      return false;
    }
  }

  // Evaluates a condition; true when it holds or when its evaluation failed.
  template <class F>
  bool condition(F&& f) {
    try {
      return static_cast<bool>(std::invoke(std::forward<F>(f)));
    } catch (const Error& e) {
      record(e);
      return true;
    }
  }

  int failure_count() const { return count_; }
  bool failed() const { return count_ > 0; }
  const std::optional<Failure>& first_failure() const { return first_; }
  const std::optional<Failure>& last_failure() const { return last_; }
  // "N failures; first: error 13 (Type mismatch); last: …", or "" when none.
  std::string summary() const;

 private:
  void record(const Error& e);

  int count_ = 0;
  std::optional<Failure> first_;
  std::optional<Failure> last_;
};

}  // namespace tally::rt
