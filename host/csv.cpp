#include "host/csv.h"

#include "platform/runtime/text.h"

namespace tally::host {

namespace {

[[noreturn]] void fail(int line, const std::string& why) {
  throw CsvError("CSV line " + std::to_string(line) + ": " + why);
}

bool valid_utf8(std::string_view s) { return rt::to_utf8(rt::to_utf16(s)) == s; }

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {
    if (s_.starts_with("\xEF\xBB\xBF")) s_.remove_prefix(3);
  }

  std::vector<CsvRecord> run() {
    std::vector<CsvRecord> out;
    while (i_ < s_.size()) out.push_back(record());
    return out;
  }

 private:
  CsvRecord record() {
    const int first_line = line_;
    CsvRecord rec;
    while (true) {
      rec.push_back(field());
      if (i_ >= s_.size()) break;
      char c = s_[i_];
      if (c == ',') {
        ++i_;
        continue;
      }
      // A line break ends the record.
      if (c == '\r') ++i_;
      if (i_ < s_.size() && s_[i_] == '\n') ++i_;
      ++line_;
      break;
    }
    for (const std::string& f : rec) {
      if (!valid_utf8(f)) fail(first_line, "the text is not UTF-8");
    }
    return rec;
  }

  std::string field() {
    if (i_ < s_.size() && s_[i_] == '"') return quoted();
    size_t start = i_;
    while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '\r' && s_[i_] != '\n') {
      if (s_[i_] == '"') fail(line_, "a double quote inside a field that is not quoted");
      ++i_;
    }
    return std::string(s_.substr(start, i_ - start));
  }

  std::string quoted() {
    const int opened = line_;
    ++i_;
    std::string f;
    while (true) {
      if (i_ >= s_.size()) fail(opened, "a quoted field is never closed");
      char c = s_[i_++];
      if (c == '"') {
        if (i_ < s_.size() && s_[i_] == '"') {
          f += '"';
          ++i_;
          continue;
        }
        break;
      }
      if (c == '\n') ++line_;
      f += c;
    }
    if (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '\r' && s_[i_] != '\n')
      fail(line_, "text after the closing quote of a field");
    return f;
  }

  std::string_view s_;
  size_t i_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<CsvRecord> parse_csv(std::string_view text) { return Parser(text).run(); }

std::string csv_field(std::string_view text) {
  bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
               (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string csv_record(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    out += csv_field(fields[i]);
  }
  return out;
}

}  // namespace tally::host
