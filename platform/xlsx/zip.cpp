#include "platform/xlsx/zip.h"

#include <zip.h>

#include "platform/runtime/error.h"
#include "platform/xlsx/detail.h"

namespace tally::xlsx::detail {

namespace {
[[noreturn]] void fail(const std::string& name, const std::string& what) {
  rt::raise_app("Cannot open '" + name + "': " + what);
}
}  // namespace

struct ZipReader::Impl {
  std::string bytes;
  zip_t* archive = nullptr;
};

ZipReader::ZipReader(std::string bytes, std::string name)
    : impl_(std::make_unique<Impl>()), name_(std::move(name)) {
  impl_->bytes = std::move(bytes);
  if (impl_->bytes.empty()) fail(name_, "the file is empty");
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(impl_->bytes.data(), impl_->bytes.size(), 0, &error);
  if (!src) {
    zip_error_fini(&error);
    fail(name_, "out of memory");
  }
  impl_->archive = zip_open_from_source(src, ZIP_RDONLY, &error);
  if (!impl_->archive) {
    zip_source_free(src);
    // A file that starts as a zip but has no directory was cut short.
    bool zip_start = impl_->bytes.compare(0, 4, "PK\x03\x04") == 0;
    std::string what = zip_error_code_zip(&error) == ZIP_ER_NOZIP
                           ? (zip_start ? "damaged zip archive (truncated: no central directory)"
                                        : "not a workbook file (no zip archive)")
                           : std::string("damaged zip archive (") + zip_error_strerror(&error) + ")";
    zip_error_fini(&error);
    fail(name_, what);
  }
  zip_error_fini(&error);
  zip_int64_t n = zip_get_num_entries(impl_->archive, 0);
  if (n < 0 || n > 100000) {
    zip_discard(impl_->archive);
    impl_->archive = nullptr;
    fail(name_, "damaged zip archive (bad entry count)");
  }
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* entry = zip_get_name(impl_->archive, zip_uint64_t(i), 0);
    if (entry) names_.emplace_back(entry);
  }
}

ZipReader::~ZipReader() {
  if (impl_->archive) zip_discard(impl_->archive);
}

bool ZipReader::has(const std::string& part) const {
  return zip_name_locate(impl_->archive, part.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::string ZipReader::read(const std::string& part) const {
  zip_int64_t index = zip_name_locate(impl_->archive, part.c_str(), ZIP_FL_NOCASE);
  if (index < 0) fail(name_, "the part " + part + " is missing");
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(impl_->archive, zip_uint64_t(index), 0, &st) != 0 ||
      !(st.valid & ZIP_STAT_SIZE))
    fail(name_, "the part " + part + " is damaged");
  if (st.size > kMaxPartBytes) fail(name_, "the part " + part + " is too large");
  zip_file_t* f = zip_fopen_index(impl_->archive, zip_uint64_t(index), 0);
  if (!f) fail(name_, "the part " + part + " cannot be read (" +
                          zip_error_strerror(zip_get_error(impl_->archive)) + ")");
  std::string out(size_t(st.size), '\0');
  zip_int64_t got = st.size ? zip_fread(f, out.data(), st.size) : 0;
  // One more byte must give end of data: a part longer than its header says
  // is as damaged as a shorter one.
  char extra;
  zip_int64_t more = got == zip_int64_t(st.size) ? zip_fread(f, &extra, 1) : 0;
  zip_fclose(f);
  if (got != zip_int64_t(st.size) || more != 0)
    fail(name_, "the part " + part + " is damaged or truncated");
  return out;
}

struct ZipWriter::Impl {
  zip_t* archive = nullptr;
};

ZipWriter::ZipWriter(std::string path) : impl_(std::make_unique<Impl>()), path_(std::move(path)) {
  int err = 0;
  impl_->archive = zip_open(path_.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!impl_->archive) {
    zip_error_t e;
    zip_error_init_with_code(&e, err);
    std::string what = zip_error_strerror(&e);
    zip_error_fini(&e);
    rt::raise_app("Cannot save '" + path_ + "': " + what);
  }
}

ZipWriter::~ZipWriter() {
  if (impl_->archive) zip_discard(impl_->archive);
}

void ZipWriter::add(const std::string& part, std::string bytes) {
  held_.push_back(std::make_unique<std::string>(std::move(bytes)));
  const std::string& data = *held_.back();
  zip_source_t* src = zip_source_buffer(impl_->archive, data.data(), data.size(), 0);
  zip_int64_t index = src ? zip_file_add(impl_->archive, part.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
  if (index < 0) {
    if (src) zip_source_free(src);
    rt::raise_app("Cannot save '" + path_ + "': " + zip_strerror(impl_->archive));
  }
  // The library's default is the slowest deflate level; level 1 writes a
  // score sheet several times faster for a file about a quarter larger.
  zip_set_file_compression(impl_->archive, index, ZIP_CM_DEFLATE, 1);
}

void ZipWriter::close() {
  if (zip_close(impl_->archive) != 0) {
    std::string what = zip_strerror(impl_->archive);
    rt::raise_app("Cannot save '" + path_ + "': " + what);
  }
  impl_->archive = nullptr;
  held_.clear();
}

}  // namespace tally::xlsx::detail
