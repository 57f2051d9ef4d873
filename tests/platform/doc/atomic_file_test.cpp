#include "platform/doc/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/runtime/error.h"

namespace tally::doc {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tally-atomic-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void put(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
  static std::string get(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
  }
  size_t entries() const { return std::distance(fs::directory_iterator(dir_), {}); }

  fs::path dir_;
};

TEST_F(AtomicFile, ReplacesTheOldFileOnlyWhenTheWriteCompletes) {
  fs::path target = dir_ / "book.xls";
  put(target, "old");
  EXPECT_THROW(write_atomically(target.string(),
                                [](const std::string& temp) {
                                  put(temp, "half");
                                  throw std::runtime_error("disk full");
                                }),
               std::runtime_error);
  EXPECT_EQ(get(target), "old");
  EXPECT_EQ(entries(), 1u) << "the temporary file is removed";

  write_atomically(target.string(), [](const std::string& temp) { put(temp, "new"); });
  EXPECT_EQ(get(target), "new");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFile, ANewFileIsNotPrivateAndAReplacedOneKeepsItsMode) {
  fs::path fresh = dir_ / "fresh.xlsx";
  mode_t mask = ::umask(022);
  write_atomically(fresh.string(), [](const std::string& temp) { put(temp, "x"); });
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  ::chmod(fresh.c_str(), 0640);
  write_atomically(fresh.string(), [](const std::string& temp) { put(temp, "y"); });
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(AtomicFile, AFolderThatDoesNotExistIsAnApplicationError) {
  std::string target = (dir_ / "missing" / "book.xls").string();
  try {
    write_atomically(target, [](const std::string&) { FAIL() << "nothing is written"; });
    FAIL();
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 1004);
    EXPECT_NE(e.description().find(target), std::string::npos);
  }
}

}  // namespace
}  // namespace tally::doc
