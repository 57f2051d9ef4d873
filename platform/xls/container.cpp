#include "platform/xls/container.h"

#include <gsf/gsf.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/runtime/error.h"
#include "platform/xls/bytes.h"

namespace tally::xls::detail {

namespace {

struct Unref {
  void operator()(void* p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using GPtr = std::unique_ptr<T, Unref>;

// libgsf reports what it finds wrong in a compound file through the GLib
// log, which prints to stderr; the reader reports through its errors instead.
void quiet_libgsf() {
  static const bool done = [] {
    auto drop = [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {};
    // Some of its warnings carry no domain at all; nothing else in the
    // process logs through GLib.
    for (const char* domain :
         {static_cast<const char*>(nullptr), "libgsf", "libgsf:msole", "libgsf:utils"})
      g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL), drop, nullptr);
    return true;
  }();
  (void)done;
}

std::string take_message(GError* err) {
  std::string m = err && err->message ? err->message : "unknown failure";
  if (err) g_error_free(err);
  return m;
}

std::vector<uint8_t> read_child(GsfInput* stream, size_t limit, const char* what_large,
                                const char* what_unreadable) {
  gsf_off_t n = gsf_input_size(stream);
  require(n >= 0 && size_t(n) <= limit, what_large);
  std::vector<uint8_t> out(static_cast<size_t>(n));
  if (n > 0 && !gsf_input_read(stream, size_t(n), out.data())) damaged(what_unreadable);
  return out;
}

}  // namespace

std::vector<uint8_t> workbook_stream(const uint8_t* data, size_t size, std::vector<uint8_t>* ctls,
                                     bool* has_ctls) {
  static const uint8_t kMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  require(size >= 512 && std::equal(kMagic, kMagic + 8, data),
          "not an Excel 97-2003 workbook (no OLE2 compound file)");
  quiet_libgsf();
  GPtr<GsfInput> input(gsf_input_memory_new(data, gsf_off_t(size), FALSE));
  GError* err = nullptr;
  GPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &err));
  if (!ole) damaged("damaged compound file: " + take_message(err));
  GPtr<GsfInput> stream(gsf_infile_child_by_name(ole.get(), "Workbook"));
  if (!stream) {
    for (int i = 0; i < gsf_infile_num_children(ole.get()); ++i)
      if (const char* name = gsf_infile_name_by_index(ole.get(), i);
          name && std::string_view(name) == "Workbook")
        damaged("the Workbook stream is damaged (its blocks are missing)");
    GPtr<GsfInput> book(gsf_infile_child_by_name(ole.get(), "Book"));
    if (book) damaged("an Excel 5.0/95 workbook (BIFF5), which is not supported");
    damaged("the compound file holds no Workbook stream");
  }
  if (ctls) {
    GPtr<GsfInput> c(gsf_infile_child_by_name(ole.get(), "Ctls"));
    if (has_ctls) *has_ctls = bool(c);
    if (c)
      *ctls = read_child(c.get(), size, "the Ctls stream is larger than the file",
                         "the Ctls stream cannot be read whole");
  }
  return read_child(stream.get(), size, "the Workbook stream is larger than the file",
                    "the Workbook stream cannot be read whole");
}

void write_compound_file(const std::string& path, const std::vector<uint8_t>& stream,
                         const std::vector<uint8_t>& ctls) {
  auto fail = [&](const std::string& why) { rt::raise_app("Cannot save '" + path + "': " + why); };
  quiet_libgsf();
  GError* err = nullptr;
  GPtr<GsfOutput> file(gsf_output_stdio_new(path.c_str(), &err));
  if (!file) fail(take_message(err));
  GPtr<GsfOutfile> ole(gsf_outfile_msole_new(file.get()));
  if (!ole) fail("cannot start the compound file");
  GPtr<GsfOutput> child(gsf_outfile_new_child(ole.get(), "Workbook", FALSE));
  if (!child) fail("cannot add the Workbook stream");
  bool ok = gsf_output_write(child.get(), stream.size(), stream.data());
  ok = gsf_output_close(child.get()) && ok;
  if (!ctls.empty()) {
    GPtr<GsfOutput> c(gsf_outfile_new_child(ole.get(), "Ctls", FALSE));
    if (!c) fail("cannot add the Ctls stream");
    ok = gsf_output_write(c.get(), ctls.size(), ctls.data()) && ok;
    ok = gsf_output_close(c.get()) && ok;
  }
  ok = gsf_output_close(GSF_OUTPUT(ole.get())) && ok;
  if (!gsf_output_is_closed(file.get())) ok = gsf_output_close(file.get()) && ok;
  if (!ok) fail("writing the file failed");
}

}  // namespace tally::xls::detail
