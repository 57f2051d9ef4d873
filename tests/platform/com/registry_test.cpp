#include "platform/com/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/runtime/error.h"
#include "scratch_dir.h"
#include "tests/support/error_of.h"

namespace tally::com {
namespace {

using testing::ScratchDir;

using ::tally::testing_support::error_of;

TEST(Registry, KeysCompareWithoutCaseAndChangesPersist) {
  ScratchDir scratch;
  Registry reg = Registry::current();
  EXPECT_EQ(reg.path(), scratch.registry());
  EXPECT_TRUE(reg.read().empty());  // no file yet

  reg.set({{"Tallycalc3.Tallycalc33\\CLSID", "{A}"}, {"CLSID\\{A}\\InprocServer32", "/x/y.so"}});
  EXPECT_EQ(Registry(scratch.registry()).get("tallycalc3.tallycalc33\\clsid"), "{A}");
  reg.set({{"TALLYCALC3.TALLYCALC33\\CLSID", "{B}"}});
  RegistryEntries all = reg.read();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.begin()->first, "CLSID\\{A}\\InprocServer32");
  EXPECT_EQ(all.rbegin()->first, "TALLYCALC3.TALLYCALC33\\CLSID");
  EXPECT_EQ(all.rbegin()->second, "{B}");

  reg.remove({"clsid\\{a}\\inprocserver32", "not\\there"});
  EXPECT_EQ(reg.read().size(), 1u);
  // No temporary file is left beside the store.
  for (auto& e : std::filesystem::directory_iterator(scratch.registry().parent_path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(Registry, ValuesKeepTabsAndSpaces) {
  ScratchDir scratch;
  Registry reg = Registry::current();
  reg.set({{"k", "/path with spaces/a\tb.so"}});
  EXPECT_EQ(reg.get("K"), "/path with spaces/a\tb.so");
}

TEST(Registry, BadInputGivesClearErrors) {
  ScratchDir scratch;
  Registry reg = Registry::current();
  EXPECT_EQ(error_of([&] { reg.set({{"a\tb", "v"}}); }), 5);
  EXPECT_EQ(error_of([&] { reg.set({{"k", "two\nlines"}}); }), 5);
  EXPECT_EQ(error_of([&] { reg.set({{"", "v"}}); }), 5);
  EXPECT_FALSE(std::filesystem::exists(scratch.registry()));

  std::filesystem::create_directories(scratch.registry().parent_path());
  std::ofstream(scratch.registry()) << "# tally registry 1\nkey\tvalue\njust a line\n";
  try {
    reg.read();
    FAIL();
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 75);
    EXPECT_NE(e.description().find("line 3"), std::string::npos) << e.description();
  }
  // A broken store is never overwritten by a change.
  EXPECT_EQ(error_of([&] { reg.set({{"k", "v"}}); }), 75);

  // A store whose folder is a file.
  std::ofstream(scratch.dir() / "plain") << "x";
  Registry blocked(scratch.dir() / "plain" / "registry");
  EXPECT_EQ(error_of([&] { blocked.set({{"k", "v"}}); }), 75);
  EXPECT_TRUE(blocked.read().empty());
  EXPECT_EQ(error_of([&] { blocked.remove({"k"}); }), 0);

  // A store that is a folder.
  std::filesystem::create_directories(scratch.dir() / "folder");
  EXPECT_EQ(error_of([&] { Registry(scratch.dir() / "folder").read(); }), 75);
}

TEST(Registry, ChangesFromTwoProcessesAtOnceAreAllKept) {
  ScratchDir scratch;
  Registry reg = Registry::current();
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      try {
        for (int i = 0; i < 40; ++i)
          reg.set({{"p" + std::to_string(c) + "\\k" + std::to_string(i), "v"}});
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(reg.read().size(), 80u);
}

TEST(Registry, LocationFollowsOverrideThenEnvironment) {
  ScratchDir scratch;
  set_registry_path(std::nullopt);
  const char* saved_reg = getenv("TALLY_REGISTRY");
  const char* saved_xdg = getenv("XDG_DATA_HOME");
  const char* saved_home = getenv("HOME");
  std::string keep_reg = saved_reg ? saved_reg : "", keep_xdg = saved_xdg ? saved_xdg : "",
              keep_home = saved_home ? saved_home : "";

  unsetenv("TALLY_REGISTRY");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(registry_path(), "/home/someone/.local/share/tally/registry");
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(registry_path(), "/data/tally/registry");
  setenv("TALLY_REGISTRY", "/elsewhere/reg", 1);
  EXPECT_EQ(registry_path(), "/elsewhere/reg");
  set_registry_path("/override/reg");
  EXPECT_EQ(registry_path(), "/override/reg");

  auto restore = [](const char* name, const char* was, const std::string& value) {
    if (was)
      setenv(name, value.c_str(), 1);
    else
      unsetenv(name);
  };
  restore("TALLY_REGISTRY", saved_reg, keep_reg);
  restore("XDG_DATA_HOME", saved_xdg, keep_xdg);
  restore("HOME", saved_home, keep_home);
}

}  // namespace
}  // namespace tally::com
