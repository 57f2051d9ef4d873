// Command buttons on sheets: kept through a save and reopen, readable by
// other readers, and a damaged control a clear error 1004.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/runtime/error.h"
#include "platform/xls/container.h"
#include "platform/xls/internal.h"
#include "platform/xls/xls.h"
#include "tests/platform/xls/fixture.h"
#include "tests/support/command_output.h"

namespace tally::xls {
namespace {

namespace fs = std::filesystem;
using testing::cell;

std::string temp_path(const std::string& name) {
  auto dir = fs::temp_directory_path() / "tally-xls-controls";
  fs::create_directories(dir);
  return (dir / name).string();
}

using testing_support::command_output;

doc::Control button(std::string name, std::string caption, bool visible, doc::Rect anchor) {
  doc::Control c;
  c.name = std::move(name);
  c.caption = std::move(caption);
  c.visible = visible;
  c.anchor = anchor;
  return c;
}

// A host sheet with its visible import button and a hidden one beside the
// data; a second sheet with a button of its own, so that two drawings share
// the workbook's drawing group.
doc::Workbook host_workbook() {
  doc::Workbook b;
  doc::Sheet s1;
  s1.name = "主控";
  s1.cells = {cell(1, 1, std::string("考试成绩统计")), cell(2, 1, std::string("科目")),
              cell(2, 2, 150.0)};
  s1.controls = {button("CommandButton1", "导入成绩", true, {4, 2, 5, 3}),
                 button("CommandButton2", "Reset", false, {7, 1, 7, 1})};
  doc::Sheet s2;
  s2.name = "统计表";
  s2.cells = {cell(1, 1, 1.0)};
  s2.controls = {button("ImportButton", "", true, {10, 4, 12, 8})};
  doc::Sheet s3;
  s3.name = "空表";
  b.sheets = {s1, s2, s3};
  return b;
}

TEST(XlsControls, ButtonsSurviveASaveAndReopen) {
  doc::Workbook b = host_workbook();
  std::string path = temp_path("host.xls");
  write(b, path);
  doc::Workbook back = read(path);
  ASSERT_EQ(back.sheets.size(), 3u);
  EXPECT_EQ(back.sheets[0].controls, b.sheets[0].controls);
  EXPECT_EQ(back.sheets[1].controls, b.sheets[1].controls);
  EXPECT_TRUE(back.sheets[2].controls.empty());
  EXPECT_EQ(back.sheets[0].cells, b.sheets[0].cells);
  // Saved again from what was read, the file is the same.
  std::string again = temp_path("host-again.xls");
  write(back, again);
  EXPECT_EQ(read(again), back);
}

TEST(XlsControls, AWorkbookWithoutControlsHasNoControlStream) {
  doc::Workbook b = host_workbook();
  for (doc::Sheet& s : b.sheets) s.controls.clear();
  std::vector<uint8_t> ctls{1};
  detail::workbook_bytes(b, &ctls);
  EXPECT_TRUE(ctls.empty());
}

TEST(XlsControls, OtherReadersStillSeeTheCells) {
  std::string path = temp_path("readers.xls");
  write(host_workbook(), path);
  if (fs::exists("/usr/bin/python3")) {
    std::string script = std::string(TALLY_SOURCE_DIR) + "/tests/platform/xls/xlrd_facts.py";
    std::string facts = command_output("/usr/bin/python3 " + script + " " + path + " 2>&1");
    EXPECT_NE(facts.find("sheets 主控|统计表|空表\n"), std::string::npos) << facts;
    EXPECT_NE(facts.find("cell 主控 0 0 text 考试成绩统计\n"), std::string::npos) << facts;
    EXPECT_NE(facts.find("cell 主控 1 1 number 150.0\n"), std::string::npos) << facts;
    EXPECT_NE(facts.find("cell 统计表 0 0 number 1.0\n"), std::string::npos) << facts;
  }
  if (fs::exists("/usr/bin/ssconvert")) {
    fs::remove(path + ".0.csv");
    std::string log = command_output("ssconvert -S --export-type=Gnumeric_stf:stf_csv " + path + " " + path +
                          ".%n.csv 2>&1");
    std::ifstream in(path + ".0.csv");
    std::stringstream text;
    text << in.rdbuf();
    // The buttons reach further than the cells, and the export covers them.
    EXPECT_EQ(text.str().rfind("考试成绩统计,", 0), 0u) << text.str() << log;
    EXPECT_NE(text.str().find("\n科目,150,"), std::string::npos) << text.str() << log;
  }
}

size_t find(const std::vector<uint8_t>& s, const std::string& what, size_t from = 0) {
  auto it = std::search(s.begin() + std::ptrdiff_t(from), s.end(), what.begin(), what.end(),
                        [](uint8_t a, char b) { return a == uint8_t(b); });
  return it == s.end() ? std::string::npos : size_t(it - s.begin());
}

void put_u32(std::vector<uint8_t>& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = uint8_t(v >> (8 * i));
}

TEST(XlsControls, ADamagedControlIsAClearError) {
  std::vector<uint8_t> good_ctls;
  const std::vector<uint8_t> good = detail::workbook_bytes(host_workbook(), &good_ctls);
  // The first drawing's container header and the first button's class name.
  const size_t drawing = find(good, std::string("\x0F\x00\x02\xF0", 4));
  const size_t cls = find(good, "Forms.CommandButton.1");
  // The second shape's client data, which its button's OBJ record follows.
  const std::string client_data("\x00\x00\x11\xF0\x00\x00\x00\x00", 8);
  const size_t second = find(good, client_data, find(good, client_data) + 1);
  ASSERT_NE(drawing, std::string::npos);
  ASSERT_NE(cls, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>& stream, std::vector<uint8_t>& ctls)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"no Ctls stream", [](auto&, auto& c) { c.clear(); }, "outside the Ctls stream"},
      {"drawing longer than its records",
       [&](auto& s, auto&) { put_u32(s, drawing + 4, 0x00FFFFFF); }, "longer than the drawing"},
      {"control placed past the stream", [&](auto& s, auto&) { put_u32(s, cls + 21, 0x7FFFFFF0); },
       "outside the Ctls stream"},
      {"button without its shape's client data", [&](auto& s, auto&) { s[second + 2] = 0x12; },
       "no shape in the sheet's drawing"},
      {"unknown button version", [](auto&, auto& c) { c[1] = 9; }, "unknown version"},
      {"caption longer than the button's data", [](auto&, auto& c) { put_u32(c, 8, 0x80000FFF); },
       "caption is longer"},
      {"Ctls stream cut short", [](auto&, auto& c) { c.resize(c.size() / 2); },
       "outside the Ctls stream"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> stream = good, ctls = good_ctls;
    c.damage(stream, ctls);
    std::string path = temp_path("damaged.xls");
    detail::write_compound_file(path, stream, ctls);
    try {
      read(path);
      ADD_FAILURE() << c.name << " was read";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), 1004) << c.name;
      EXPECT_NE(e.description().find(c.message), std::string::npos)
          << c.name << ": " << e.description();
    }
  }
}

TEST(XlsControls, NoDamagedByteOfAControlCrashesTheReader) {
  std::vector<uint8_t> good_ctls;
  const std::vector<uint8_t> good = detail::workbook_bytes(host_workbook(), &good_ctls);
  const size_t from = find(good, std::string("\x0F\x00\x02\xF0", 4));
  const size_t to = find(good, "Forms.CommandButton.1") + 40;
  ASSERT_LT(from, to);
  std::string path = temp_path("flipped.xls");
  auto survives = [&](const std::vector<uint8_t>& stream, const std::vector<uint8_t>& ctls) {
    detail::write_compound_file(path, stream, ctls);
    try {
      read(path);
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), 1004);
    }
  };
  for (size_t at = from; at < to; ++at) {
    std::vector<uint8_t> stream = good;
    stream[at] ^= 0xFF;
    survives(stream, good_ctls);
  }
  for (size_t at = 0; at < good_ctls.size(); ++at) {
    std::vector<uint8_t> ctls = good_ctls;
    ctls[at] ^= 0xFF;
    survives(good, ctls);
  }
}

}  // namespace
}  // namespace tally::xls
