#pragma once
// The package container: reading parts out of a zip held in memory and
// writing a new zip, over libzip. Errors raise rt::Error 1004 naming the file.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tally::xlsx::detail {

class ZipReader {
 public:
  // `bytes` is the whole file; `name` is how errors name it.
  ZipReader(std::string bytes, std::string name);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  const std::vector<std::string>& part_names() const { return names_; }
  bool has(const std::string& part) const;
  // The part's uncompressed bytes; raises 1004 when it is missing, larger
  // than the limit or damaged.
  std::string read(const std::string& part) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string name_;
  std::vector<std::string> names_;
};

class ZipWriter {
 public:
  explicit ZipWriter(std::string path);  // the file to create
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  void add(const std::string& part, std::string bytes);
  // Writes the archive; raises 1004 when it cannot.
  void close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
  std::vector<std::unique_ptr<std::string>> held_;  // kept alive until close
};

}  // namespace tally::xlsx::detail
