#include "platform/runtime/passover.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/compare.h"

namespace tally::rt {
namespace {

using Log = std::vector<std::string>;

TEST(PassOver, AFailingStepIsAbandonedAndTheNextStepRuns) {
  Log log;
  PassOver run;
  EXPECT_TRUE(run.step([&] { log.push_back("a"); }));
  EXPECT_FALSE(run.step([&] {
    log.push_back("b");
    throw Error(err::kTypeMismatch);
    log.push_back("rest of b");
  }));
  EXPECT_TRUE(run.step([&] { log.push_back("c"); }));
  EXPECT_EQ(log, (Log{"a", "b", "c"}));
  EXPECT_EQ(run.failure_count(), 1);
  EXPECT_EQ(run.first_failure()->number, 13);
}

// A called method that does not pass over errors itself: its first failure
// ends it there.
void called_method(Log& log) {
  log.push_back("m1");
  throw Error(err::kSubscript, "Tallycalc3");
  log.push_back("m2");
}

// A called method that passes over errors itself runs on to its end.
void called_passing_method(Log& log) {
  PassOver run;
  run.step([&] { log.push_back("p1"); });
  run.step([&] { throw Error(err::kOverflow); });
  run.step([&] { log.push_back("p2"); });
}

TEST(PassOver, AFailureInACalledMethodEndsItAndTheCallerGoesOn) {
  Log log;
  PassOver run;
  run.step([&] { log.push_back("x"); });
  EXPECT_FALSE(run.step([&] { called_method(log); }));
  run.step([&] { log.push_back("y"); });
  EXPECT_TRUE(run.step([&] { called_passing_method(log); }));
  run.step([&] { log.push_back("z"); });

  EXPECT_EQ(log, (Log{"x", "m1", "y", "p1", "p2", "z"}));
  ASSERT_EQ(run.failure_count(), 1);
  EXPECT_EQ(run.last_failure()->number, 9);
  EXPECT_EQ(run.last_failure()->source, "Tallycalc3");
}

TEST(PassOver, AFailingConditionCountsAsMet) {
  struct Case {
    const char* name;
    Variant cell;
    bool guarded_runs;
  };
  // The condition is `cell > 60`; a text that is not a number fails it.
  const std::vector<Case> cases = {
      {"holds", 75.0, true},
      {"does not hold", 59.0, false},
      {"fails on a text", Variant("缺考"), true},
      {"fails on an error value", CellError::NA, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PassOver run;
    bool ran = false;
    if (run.condition([&] { return compare_number(c.cell, 60) > 0; }))
      run.step([&] { ran = true; });
    EXPECT_EQ(ran, c.guarded_runs);
  }

  // With an else branch, the failure takes the branch of the met condition.
  PassOver run;
  std::string branch;
  if (run.condition([&] { return equals_text(CellError::Div0, "总分"); }))
    branch = "then";
  else
    branch = "else";
  EXPECT_EQ(branch, "then");
  EXPECT_EQ(run.failure_count(), 1);
}

TEST(PassOver, OnlyRuntimeErrorsArePassedOver) {
  PassOver run;
  EXPECT_THROW(run.step([] { throw std::logic_error("bug"); }), std::logic_error);
  EXPECT_THROW(run.condition([]() -> bool { throw std::out_of_range("bug"); }), std::out_of_range);
  EXPECT_EQ(run.failure_count(), 0);
  EXPECT_FALSE(run.failed());
}

TEST(PassOver, KeepsTheFirstAndLastFailureForAReport) {
  PassOver run;
  EXPECT_EQ(run.summary(), "");
  run.step([] { throw Error(err::kTypeMismatch); });
  EXPECT_EQ(run.summary(), "1 failure: error 13 (Type mismatch)");
  run.step([] {});
  run.step([] { raise_app("Select method of Range class failed", "Tallycalc3"); });
  EXPECT_EQ(run.failure_count(), 2);
  EXPECT_EQ(run.first_failure()->number, 13);
  EXPECT_EQ(run.last_failure()->description, "Select method of Range class failed");
  EXPECT_EQ(run.summary(),
            "2 failures; first: error 13 (Type mismatch); last: error 1004 "
            "(Select method of Range class failed) in Tallycalc3");
}

}  // namespace
}  // namespace tally::rt
