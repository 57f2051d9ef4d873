#pragma once
// The sample the demo runs: three classes of one grade, each with its own
// head teacher and subject teachers, and about fifty students whose names
// and scores come from fixed tables, so every run writes the same files.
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

std::vector<DemoClass> demo_classes();

}  // namespace tally::host
