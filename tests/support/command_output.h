#pragma once
// What an outside program prints: the tests read files back through
// readers that share no code with the system (xlrd, openpyxl, ssconvert).
#include <cstdio>
#include <string>

namespace tally::testing_support {

// The standard output of `command` (a shell command line); empty when it
// cannot be started. `status`, when given, gets what pclose returns.
inline std::string command_output(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = ::pclose(p);
  if (status) *status = rc;
  return out;
}

}  // namespace tally::testing_support
