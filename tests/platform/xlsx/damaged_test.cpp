// Damaged, truncated and foreign files: each a clear error 1004 naming the
// file and what is wrong, never a crash or a workbook read wrongly.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/runtime/error.h"
#include "platform/xlsx/xlsx.h"
#include "platform/xlsx/zip.h"
#include "tests/platform/xlsx/fixture.h"

namespace tally::xlsx {
namespace {

using test::TempDir;
using Parts = std::map<std::string, std::string>;

// The parts of the sample workbook as the writer makes them.
Parts sample_parts(const TempDir& dir) {
  std::string path = dir.file("sample.xlsx");
  write(test::sample_book(), path);
  detail::ZipReader z(test::read_bytes(path), path);
  Parts parts;
  for (const auto& name : z.part_names()) parts[name] = z.read(name);
  return parts;
}

std::string zip_of(const Parts& parts, const std::string& path) {
  detail::ZipWriter z(path);
  for (const auto& [name, bytes] : parts) z.add(name, bytes);
  z.close();
  return test::read_bytes(path);
}

void replace(Parts& p, const std::string& part, const std::string& from, const std::string& to) {
  size_t at = p.at(part).find(from);
  ASSERT_NE(at, std::string::npos) << from;
  p[part].replace(at, from.size(), to);
}

struct Case {
  const char* name;
  const char* message;  // a part of the error's description
  std::function<std::string(const TempDir&)> bytes;
};

TEST(Damaged, EachIsAClear1004) {
  const Case cases[] = {
      {"empty", "empty", [](const TempDir&) { return std::string(); }},
      {"random bytes", "no zip archive",
       [](const TempDir&) {
         std::mt19937 gen(7);
         std::string s(4096, '\0');
         for (auto& c : s) c = char(gen());
         return s;
       }},
      {"truncated zip", "damaged zip archive",
       [](const TempDir& d) {
         std::string all = zip_of(sample_parts(d), d.file("t.zip"));
         return all.substr(0, all.size() / 2);
       }},
      {"corrupt part data", "damaged",
       [](const TempDir& d) {
         std::string all = zip_of(sample_parts(d), d.file("k.zip"));
         // Inside the compressed data of the first sheet, after its local header.
         size_t at = all.find("xl/worksheets/sheet1.xml");
         for (size_t i = at + 60; i < at + 100; ++i) all[i] = char(~all[i]);
         return all;
       }},
      {"renamed xls", "Excel 97-2003",
       [](const TempDir&) { return std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'); }},
      {"no workbook part", "no workbook part",
       [](const TempDir& d) { return zip_of({{"hello.txt", "hi"}}, d.file("z.zip")); }},
      {"word document", "not a workbook",
       [](const TempDir& d) {
         return zip_of({{"_rels/.rels",
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                         "2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
                        {"word/document.xml", "<w:document xmlns:w=\"x\"/>"}},
                       d.file("d.docx"));
       }},
      {"sheet cut in half", "not well-formed XML",
       [](const TempDir& d) {
         Parts p = sample_parts(d);
         std::string& s = p["xl/worksheets/sheet1.xml"];
         s.resize(s.size() / 2);
         return zip_of(p, d.file("c.zip"));
       }},
      {"sheet part missing", "xl/worksheets/sheet2.xml is missing",
       [](const TempDir& d) {
         Parts p = sample_parts(d);
         p.erase("xl/worksheets/sheet2.xml");
         return zip_of(p, d.file("m.zip"));
       }},
      {"row beyond the sheet", "beyond the sheet",
       [](const TempDir& d) {
         Parts p = sample_parts(d);
         replace(p, "xl/worksheets/sheet2.xml", "r=\"A2\"", "r=\"A1048577\"");
         return zip_of(p, d.file("r.zip"));
       }},
      {"column beyond the sheet", "beyond the sheet",
       [](const TempDir& d) {
         Parts p = sample_parts(d);
         replace(p, "xl/worksheets/sheet2.xml", "r=\"A2\"", "r=\"XFE2\"");
         return zip_of(p, d.file("c.zip"));
       }},
      {"missing shared string", "missing shared string",
       [](const TempDir& d) {
         Parts p = sample_parts(d);
         replace(p, "xl/worksheets/sheet1.xml", "t=\"s\"><v>0</v>", "t=\"s\"><v>999</v>");
         return zip_of(p, d.file("s.zip"));
       }},
      {"missing style", "missing style",
       [](const TempDir& d) {
         Parts p = sample_parts(d);
         replace(p, "xl/worksheets/sheet1.xml", "s=\"1\"", "s=\"77\"");
         return zip_of(p, d.file("y.zip"));
       }},
      {"missing font", "missing font",
       [](const TempDir& d) {
         Parts p = sample_parts(d);
         replace(p, "xl/styles.xml", "fontId=\"1\"", "fontId=\"9\"");
         return zip_of(p, d.file("f.zip"));
       }},
      {"missing dxf", "missing differential format",
       [](const TempDir& d) {
         Parts p = sample_parts(d);
         replace(p, "xl/worksheets/sheet1.xml", "dxfId=\"0\"", "dxfId=\"3\"");
         return zip_of(p, d.file("x.zip"));
       }},
      {"formula too long", "longer than a cell can hold",
       [](const TempDir& d) {
         Parts p = sample_parts(d);
         replace(p, "xl/worksheets/sheet1.xml", "<f>1/0</f>", "<f>1" + std::string(9000, '+') + "1</f>");
         return zip_of(p, d.file("l.zip"));
       }},
      {"bad number", "malformed",
       [](const TempDir& d) {
         Parts p = sample_parts(d);
         replace(p, "xl/worksheets/sheet1.xml", "<v>95.5</v>", "<v>9x5</v>");
         return zip_of(p, d.file("n.zip"));
       }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::string path = dir.file(std::string("bad ") + c.name + ".xlsx");
    test::write_bytes(path, c.bytes(dir));
    try {
      read(path);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.number(), 1004) << c.name;
      EXPECT_NE(e.description().find(path), std::string::npos) << c.name << ": " << e.description();
      EXPECT_NE(e.description().find(c.message), std::string::npos) << c.name << ": " << e.description();
    }
  }
}

TEST(Damaged, MissingFileNamesIt) {
  try {
    read("/nonexistent/登分.xlsx");
    FAIL() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.number(), 1004);
    EXPECT_NE(e.description().find("/nonexistent/登分.xlsx"), std::string::npos);
  }
}

}  // namespace
}  // namespace tally::xlsx
