#include "platform/xls/records.h"

#include <algorithm>

#include "platform/runtime/text.h"

namespace tally::xls::detail {

void RecordStream::seek(size_t pos) {
  require(pos <= size_, "a sheet's stream offset lies beyond the end of the stream");
  pos_ = pos;
}

bool RecordStream::next(Record& out) {
  if (size_ - pos_ < 4) {
    pos_ = size_;
    return false;
  }
  auto header = [&](size_t at, uint16_t& id, size_t& len) {
    Reader h(data_ + at, 4);
    id = h.u16();
    len = h.u16();
  };
  uint16_t id;
  size_t len;
  header(pos_, id, len);
  require(len <= size_ - pos_ - 4, "a record's length reaches beyond the end of the stream");
  out.id = id;
  out.offset = pos_;
  out.data.assign(data_ + pos_ + 4, data_ + pos_ + 4 + len);
  out.breaks.clear();
  pos_ += 4 + len;
  while (size_ - pos_ >= 4) {
    uint16_t cid;
    size_t clen;
    header(pos_, cid, clen);
    if (cid != rec::kContinue) break;
    require(clen <= size_ - pos_ - 4, "a CONTINUE record reaches beyond the end of the stream");
    out.breaks.push_back(out.data.size());
    out.data.insert(out.data.end(), data_ + pos_ + 4, data_ + pos_ + 4 + clen);
    pos_ += 4 + clen;
  }
  return true;
}

std::u16string read_chars(Reader& r, const Record& rec, size_t cch, bool high_byte) {
  std::u16string s;
  s.reserve(std::min<size_t>(cch, r.left()));
  while (s.size() < cch) {
    // Where the next break falls decides how many characters this piece holds.
    size_t end = r.size();
    for (size_t b : rec.breaks)
      if (b > r.pos()) {
        end = b;
        break;
      }
    size_t room = end - r.pos();
    size_t want = cch - s.size();
    size_t take = std::min(want, high_byte ? room / 2 : room);
    require(take > 0 || end < r.size(), "a string is longer than its record");
    for (size_t i = 0; i < take; ++i) s.push_back(high_byte ? char16_t(r.u16()) : char16_t(r.u8()));
    if (s.size() < cch) {
      require(r.pos() == end, "a string is split inside a character");
      high_byte = (r.u8("a continued string lacks its flags") & 1) != 0;
    }
  }
  return s;
}

namespace {

std::string read_flagged(Reader& r, const Record& rec, size_t cch) {
  uint8_t flags = r.u8("a string lacks its flags");
  size_t runs = 0, ext = 0;
  if (flags & 0x08) runs = r.u16("a rich string lacks its run count");
  if (flags & 0x04) ext = r.u32("a string lacks its phonetic size");
  std::u16string s = read_chars(r, rec, cch, flags & 1);
  r.skip(runs * 4, "a string's formatting runs are cut short");
  r.skip(ext, "a string's phonetic data is cut short");
  return rt::to_utf8(s);
}

}  // namespace

std::string read_string(Reader& r, const Record& rec, bool wide_count) {
  size_t cch = wide_count ? r.u16("a string lacks its length") : r.u8("a string lacks its length");
  return read_flagged(r, rec, cch);
}

std::string read_string_nocount(Reader& r, const Record& rec, size_t cch) {
  return read_flagged(r, rec, cch);
}

void put_record(Writer& w, uint16_t id, const std::vector<uint8_t>& data) {
  size_t done = 0;
  do {
    size_t n = std::min(kMaxRecordData, data.size() - done);
    w.u16(done == 0 ? id : rec::kContinue);
    w.u16(unsigned(n));
    w.append(data.data() + done, n);
    done += n;
  } while (done < data.size());
}

void put_chars(Writer& w, const std::u16string& s) {
  bool high = std::any_of(s.begin(), s.end(), [](char16_t c) { return c > 0xFF; });
  w.u8(high ? 1 : 0);
  for (char16_t c : s) high ? w.u16(c) : w.u8(c);
}

void put_string(Writer& w, const std::string& utf8, bool wide_count) {
  std::u16string s = rt::to_utf16(utf8);
  size_t limit = wide_count ? 32767 : 255;
  if (s.size() > limit) s.resize(limit);
  wide_count ? w.u16(unsigned(s.size())) : w.u8(unsigned(s.size()));
  put_chars(w, s);
}

}  // namespace tally::xls::detail
