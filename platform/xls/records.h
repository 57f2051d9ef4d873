#pragma once
// The record framing of a BIFF8 stream: a 4-byte header (id, length) and at
// most 8,224 bytes of data; longer data goes on in CONTINUE records. Also the
// file's two string forms (8- and 16-bit character counts), which may be
// stored one byte per character when every character fits in one.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xls/bytes.h"

namespace tally::xls::detail {

namespace rec {
inline constexpr uint16_t kFormula = 0x0006, kEof = 0x000A, kCalcCount = 0x000C, kCalcMode = 0x000D,
                          kPrecision = 0x000E, kRefMode = 0x000F, kDelta = 0x0010,
                          kIteration = 0x0011, kDateMode = 0x0022, kExternName = 0x0023,
                          kFont = 0x0031, kWindow1 = 0x003D, kContinue = 0x003C, kCodePage = 0x0042,
                          kDefColWidth = 0x0055, kSaveRecalc = 0x005F, kColInfo = 0x007D,
                          kBoundSheet = 0x0085, kPalette = 0x0092, kMulRk = 0x00BD,
                          kMulBlank = 0x00BE, kXf = 0x00E0, kMergedCells = 0x00E5, kSst = 0x00FC,
                          kLabelSst = 0x00FD, kExtSst = 0x00FF, kSupBook = 0x01AE,
                          kCondFmt = 0x01B0, kCf = 0x01B1, kDimensions = 0x0200, kBlank = 0x0201,
                          kNumber = 0x0203, kLabel = 0x0204, kBoolErr = 0x0205, kString = 0x0207,
                          kRow = 0x0208, kExternSheet = 0x0017, kName = 0x0018, kArray = 0x0221,
                          kWindow2 = 0x023E, kRk = 0x027E, kStyle = 0x0293, kFormat = 0x041E,
                          kShrFmla = 0x04BC, kBof = 0x0809, kBof5Old = 0x0409;
}  // namespace rec

inline constexpr size_t kMaxRecordData = 8224;

// One record with its CONTINUE records joined; `breaks` are the offsets in
// `data` where each CONTINUE's data began (strings restate their flags there).
struct Record {
  uint16_t id = 0;
  size_t offset = 0;  // of the header in the stream
  std::vector<uint8_t> data;
  std::vector<size_t> breaks;
};

// Walks the records of a stream, checking every length against the stream.
class RecordStream {
 public:
  RecordStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  void seek(size_t pos);
  size_t pos() const { return pos_; }
  bool at_end() const { return pos_ >= size_; }
  // Reads the next record; false at the end of the stream.
  bool next(Record& out);

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Reads a string's characters from `r` inside record `rec`: `cch` characters,
// compressed or not per `high_byte`, restating the flag after each break.
std::u16string read_chars(Reader& r, const Record& rec, size_t cch, bool high_byte);
// A string with a 16-bit (`wide_count`) or 8-bit character count, flags and
// characters, skipping rich-text runs and phonetic data; as UTF-8.
std::string read_string(Reader& r, const Record& rec, bool wide_count);
// Only flags and characters (the count was read elsewhere).
std::string read_string_nocount(Reader& r, const Record& rec, size_t cch);

// Appends one record, splitting data beyond the limit into CONTINUE records.
void put_record(Writer& w, uint16_t id, const std::vector<uint8_t>& data);
inline void put_record(Writer& w, uint16_t id, const Writer& data) {
  put_record(w, id, data.bytes());
}

// Writes flags and characters of a string, compressed when possible.
void put_chars(Writer& w, const std::u16string& s);
// A string with a 16-bit or 8-bit count; texts longer than the count allows
// are cut (callers keep within 255/32,767 where the format requires it).
void put_string(Writer& w, const std::string& utf8, bool wide_count);

}  // namespace tally::xls::detail
