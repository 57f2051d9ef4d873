#pragma once
// The tally program as a person runs it: a process of its own, in a scratch
// folder with a registry store of its own and nobody at the terminal.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/lib_dir.h"

namespace tally::host_test {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

// A shell word that stands for `s` exactly.
inline std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

using testing_support::lib_dir;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tally-program-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A name relative to the scratch folder.
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // tally ARGS in the scratch folder, stdin from /dev/null.
  Outcome tally(const std::string& args) const {
    std::string cmd =
        "cd " + quoted(dir_.string()) + " && TALLY_REGISTRY=" + quoted(path("registry")) +
        " TALLY_LIB_DIR=" + quoted(lib_dir()) + " " + quoted(TALLY_BINARY_DIR "/bin/tally") + " " +
        args + " >" + quoted(path("run.out")) + " 2>" + quoted(path("run.err")) + " </dev/null";
    Outcome r;
    int w = std::system(cmd.c_str());
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    r.out = read("run.out");
    r.err = read("run.err");
    return r;
  }

  // A Python script run in the scratch folder with `args`; its standard
  // output. A script that fails is a test failure showing what it printed.
  std::string python(const std::string& script, const std::string& args = {}) const {
    write("script.py", script);
    std::string cmd =
        "cd " + quoted(dir_.string()) + " && /usr/bin/python3 script.py" + args + " >py.out 2>&1";
    int w = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(w) && WEXITSTATUS(w) == 0) << read("py.out");
    return read("py.out");
  }

  fs::path dir_;
};

}  // namespace tally::host_test
