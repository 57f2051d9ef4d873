#pragma once
// CSV as RFC 4180 writes it: fields separated by commas, records by CRLF (LF
// alone is taken too); a field in double quotes may hold commas, line breaks
// and doubled quotes. Text is UTF-8; a byte-order mark at the start is dropped.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tally::host {

using CsvRecord = std::vector<std::string>;

// A file that is not CSV or not UTF-8; what() names the line.
class CsvError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every record of the text. An empty line is a record of one empty field, so
// rows keep their places; the line break after the last record is optional.
std::vector<CsvRecord> parse_csv(std::string_view text);

// One field, quoted when it holds a comma, a quote or a line break (or
// begins or ends with a space, which some readers would drop).
std::string csv_field(std::string_view text);
// A record without its line break.
std::string csv_record(const std::vector<std::string>& fields);

}  // namespace tally::host
