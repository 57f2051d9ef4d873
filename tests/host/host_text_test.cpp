// The host's own text handling: CSV read and written by RFC 4180, and the
// terminal width of cell texts that lines up the show table.
#include <gtest/gtest.h>

#include "host/csv.h"
#include "host/table.h"

namespace tally::host {
namespace {

TEST(Csv, RecordsAndFields) {
  struct Case {
    const char* text;
    std::vector<CsvRecord> records;
  } cases[] = {
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},  // LF alone, no final break
      {"a\r\rb\r", {{"a"}, {""}, {"b"}}},      // CR alone ends a record too
      {"a,\n,b\n", {{"a", ""}, {"", "b"}}},    // empty fields stay in place
      {"x\n\ny\n", {{"x"}, {""}, {"y"}}},      // an empty line keeps its row
      {"\"a,b\",\"say \"\"hi\"\"\"\n", {{"a,b", "say \"hi\""}}},
      {"\"two\r\nlines\",z\n", {{"two\r\nlines", "z"}}},  // a break inside quotes is text
      {"\"\",x\n", {{"", "x"}}},
      {"\xEF\xBB\xBF学号,姓名\n", {{"学号", "姓名"}}},  // the BOM is dropped
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_csv(c.text), c.records);
  }
}

TEST(Csv, MalformedTextNamesItsLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"a\nb\"c\n", "CSV line 2: a double quote inside a field that is not quoted"},
      {"a\n\"b\nc\n", "CSV line 2: a quoted field is never closed"},
      {"\"a\"b\n", "CSV line 1: text after the closing quote of a field"},
      {"ok\n\xFF\xFE,x\n", "CSV line 2: the text is not UTF-8"},
      {"\"one\ntwo\",\"x\"y\n", "CSV line 2: text after the closing quote of a field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parse_csv(c.text);
      ADD_FAILURE() << "no error";
    } catch (const CsvError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    const char* field;
    const char* written;
  } cases[] = {
      {"95", "95"},
      {"张三", "张三"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"x\ny", "\"x\ny\""},
      {" lead", "\" lead\""},
      {"=1+2", "=1+2"},
  };
  for (const Case& c : cases) EXPECT_EQ(csv_field(c.field), c.written) << c.field;
  EXPECT_EQ(csv_record({"a", "", "b,c"}), "a,,\"b,c\"");
  // What is written reads back as it was.
  std::vector<std::string> fields = {"x\r\ny", "\"", ",", " "};
  EXPECT_EQ(parse_csv(csv_record(fields) + "\r\n"), std::vector<CsvRecord>{fields});
}

TEST(DisplayWidth, WideCharactersTakeTwoColumns) {
  struct Case {
    const char* text;
    int width;
  } cases[] = {
      {"", 0},
      {"Li", 2},
      {"学号", 4},              // CJK ideographs
      {"，", 2},                // full-width comma
      {"ＡＢ", 4},              // full-width Latin
      {"e\xCC\x81", 1},         // e + combining acute
      {"\xE2\x80\x96", 1},      // ‖, ambiguous width: narrow
      {"\xF0\x9F\x98\x80", 2},  // an emoji outside the BMP
      {"95分", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(display_width(c.text), c.width) << c.text;
}

}  // namespace
}  // namespace tally::host
