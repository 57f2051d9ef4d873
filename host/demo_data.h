#pragma once
// The sample the demo runs: three classes of one grade, each with its own
// head teacher and subject teachers, and about fifty students whose names
// and scores come from fixed tables, so every run writes the same files;
// then the grade workbook their reports are merged into.
#include <string>
#include <vector>

namespace tally::host {

struct DemoClass {
  std::string label;    // "101": the class part of its report's name
  std::string book;     // the class workbook's file name
  std::string answers;  // the answers file for the set-up forms
  std::string scores;   // CSV of 学号, 姓名 and the nine scores, no header
};

inline constexpr int kDemoStudents = 50;
inline constexpr int kDemoClasses = 3;

std::vector<DemoClass> demo_classes();

// The grade group's set-up of the grade workbook the three class reports go
// into: the same exam, the three classes, the same subjects and both
// comprehensive columns, so the reports' columns line up with its own.
std::string demo_grade_answers();

}  // namespace tally::host
