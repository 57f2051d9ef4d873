// Replays the table of formula cases whose values the application gives:
// each case fills sheet "Data", puts its formula in A1 of sheet "Calc" and
// compares what that cell shows.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/runtime/variant.h"
#include "tests/platform/formula/test_book.h"

namespace tally::formula {
namespace {

using testing::TestBook;

const char* const kCases = TALLY_SOURCE_DIR "/../shared/reference/formula-cases.tsv";

struct Case {
  std::string id, fixture, formula, expected, rule;
};

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) out.push_back(part);
  if (!s.empty() && s.back() == sep) out.emplace_back();
  return out;
}

// A value as the table writes it: 3, "3", TRUE, #N/A, or _ for an empty cell.
Value table_value(const std::string& t) {
  if (t == "_") return Value();
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return t.substr(1, t.size() - 2);
  if (t == "TRUE") return true;
  if (t == "FALSE") return false;
  CellError e;
  if (rt::parse_cell_error(t, e)) return e;
  size_t used = 0;
  const double d = std::stod(t, &used);
  if (used != t.size()) throw std::invalid_argument("bad value in table: " + t);
  return d;
}

std::string describe(const Value& v) {
  if (is_blank(v)) return "(empty)";
  if (is_number(v)) {
    std::ostringstream o;
    o.precision(17);
    o << std::get<double>(v);
    return o.str();
  }
  if (is_text(v)) return "\"" + std::get<std::string>(v) + "\"";
  if (is_bool(v)) return std::get<bool>(v) ? "TRUE" : "FALSE";
  return std::string(rt::cell_error_text(std::get<CellError>(v)));
}

bool same(const Value& want, const Value& got) {
  if (is_number(want) && is_number(got)) {
    const double a = std::get<double>(want), b = std::get<double>(got);
    return a == b || std::fabs(a - b) <= 1e-12 * std::fmax(std::fabs(a), std::fabs(b));
  }
  return want == got;
}

TEST(ReferenceCases, EveryCaseGivesTheApplicationsValue) {
  std::ifstream in(kCases);
  if (!in) GTEST_SKIP() << "the reference table " << kCases << " is not there";
  std::string line;
  std::getline(in, line);  // header
  int count = 0;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const auto cols = split(line, '\t');
    ASSERT_GE(cols.size(), 5u) << line;
    const Case c{cols[0], cols[1], cols[2], cols[3], cols[4]};
    SCOPED_TRACE(c.id + ": " + c.formula + " (" + c.rule + ")");
    TestBook book;
    const SheetId data = book.add_sheet("Data");
    const SheetId calc = book.add_sheet("Calc");
    if (!c.fixture.empty()) {
      for (const std::string& item : split(c.fixture, ';')) {
        const size_t eq = item.find('=');
        ASSERT_NE(eq, std::string::npos) << item;
        book.set(data, item.substr(0, eq), table_value(item.substr(eq + 1)));
      }
    }
    const CellPos at{calc, 1, 1};
    Value got;
    try {
      book.set_formula(at, c.formula);
      got = book.show(at);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "raised: " << e.what();
      continue;
    }
    const Value want = table_value(c.expected);
    EXPECT_TRUE(same(want, got)) << "expected " << c.expected << ", got " << describe(got);
    ++count;
  }
  EXPECT_EQ(count, 89);
}

}  // namespace
}  // namespace tally::formula
