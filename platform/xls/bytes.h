#pragma once
// Little-endian byte buffers. Every read from a file goes through Reader,
// which checks each length against what is left, so a damaged file fails with
// a message naming the field instead of reading past its end.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace tally::xls::detail {

// A file that is not what it claims; the entry points turn it into error 1004
// naming the file.
class Damaged : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void damaged(const std::string& what) { throw Damaged(what); }
inline void require(bool ok, const char* what) {
  if (!ok) damaged(what);
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit Reader(const std::vector<uint8_t>& v) : Reader(v.data(), v.size()) {}

  size_t pos() const { return pos_; }
  size_t size() const { return size_; }
  size_t left() const { return size_ - pos_; }
  const uint8_t* here() const { return data_ + pos_; }

  void need(size_t n, const char* what) const { require(n <= left(), what); }
  void skip(size_t n, const char* what = "record too short") {
    need(n, what);
    pos_ += n;
  }
  uint8_t u8(const char* what = "record too short") {
    need(1, what);
    return data_[pos_++];
  }
  uint16_t u16(const char* what = "record too short") {
    need(2, what);
    uint16_t v = uint16_t(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  uint32_t u32(const char* what = "record too short") {
    need(4, what);
    uint32_t v = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 |
                 uint32_t(data_[pos_ + 2]) << 16 | uint32_t(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return v;
  }
  double f64(const char* what = "record too short") {
    need(8, what);
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | data_[pos_ + i];
    pos_ += 8;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class Writer {
 public:
  std::vector<uint8_t>& bytes() { return buf_; }
  const std::vector<uint8_t>& bytes() const { return buf_; }
  size_t size() const { return buf_.size(); }

  void u8(unsigned v) { buf_.push_back(uint8_t(v)); }
  void u16(unsigned v) {
    buf_.push_back(uint8_t(v));
    buf_.push_back(uint8_t(v >> 8));
  }
  void u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void f64(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i) buf_.push_back(uint8_t(bits >> (8 * i)));
  }
  void zeros(size_t n) { buf_.insert(buf_.end(), n, 0); }
  void append(const uint8_t* p, size_t n) { buf_.insert(buf_.end(), p, p + n); }
  void append(const std::vector<uint8_t>& v) { append(v.data(), v.size()); }
  void patch_u16(size_t at, unsigned v) {
    buf_[at] = uint8_t(v);
    buf_[at + 1] = uint8_t(v >> 8);
  }
  void patch_u32(size_t at, uint32_t v) {
    patch_u16(at, v & 0xFFFF);
    patch_u16(at + 2, v >> 16);
  }

 private:
  std::vector<uint8_t> buf_;
};

}  // namespace tally::xls::detail
