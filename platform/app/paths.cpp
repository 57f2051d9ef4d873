#include "platform/app/paths.h"

#include <cctype>
#include <filesystem>

#include "platform/runtime/text.h"

namespace tally::app {

namespace {
bool is_sep(char c) { return c == '\\' || c == '/'; }
}  // namespace

SplitPath split_path(std::string_view path) {
  std::string p = native_path(path);
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return {"", p};
  return {p.substr(0, slash == 0 ? 1 : slash), p.substr(slash + 1)};
}

std::string native_path(std::string_view path) {
  std::string p(path);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return p;
}

std::string bad_file_name(std::string_view path) {
  std::string p(path);
  size_t last = std::string::npos;
  for (size_t i = 0; i < p.size(); ++i) {
    if (is_sep(p[i])) last = i;
  }
  std::string name = last == std::string::npos ? p : p.substr(last + 1);
  if (name.empty() || name == "." || name == "..") return "the file name is missing";
  if (name.find_first_of(":*?\"<>|") != std::string::npos) {
    return "the file name holds a character that file names cannot hold";
  }
  // "\title.xls": a never-saved workbook's empty folder joined to a name.
  if (last == 0) return "the path has no folder";
  return {};
}

std::string extension_of(std::string_view name) {
  SplitPath s = split_path(name);
  size_t dot = s.name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string e = s.name.substr(dot);
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

bool same_file(std::string_view a, std::string_view b) {
  std::error_code ec;
  std::filesystem::path pa = std::filesystem::weakly_canonical(native_path(a), ec);
  if (ec) pa = native_path(a);
  std::filesystem::path pb = std::filesystem::weakly_canonical(native_path(b), ec);
  if (ec) pb = native_path(b);
  return rt::equals_nocase(pa.string(), pb.string());
}

}  // namespace tally::app
