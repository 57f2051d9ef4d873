#include "platform/com/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/runtime/error.h"

namespace tally::com {

namespace {

constexpr std::string_view kHeader = "# tally registry 1";
constexpr int kFileAccess = 75;  // "Path/File access error"

std::mutex g_mutex;  // guards the override and every read-modify-write
std::optional<std::filesystem::path> g_override;

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

[[noreturn]] void access_error(const std::filesystem::path& file, const std::string& what) {
  throw rt::Error(kFileAccess, "registry " + file.string() + ": " + what, "tally.com");
}

std::filesystem::path default_path() {
  if (const char* p = std::getenv("TALLY_REGISTRY"); p && *p) return p;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    return std::filesystem::path(x) / "tally" / "registry";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "tally" /
         "registry";
}

RegistryEntries read_file(const std::filesystem::path& file) {
  RegistryEntries all;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return all;
  if (std::filesystem::is_directory(file, ec)) access_error(file, "is a folder");
  std::ifstream in(file, std::ios::binary);
  if (!in) access_error(file, "cannot be read");
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0)
      access_error(file, "line " + std::to_string(number) + " is not a key and a value");
    all[line.substr(0, tab)] = line.substr(tab + 1);
  }
  if (in.bad()) access_error(file, "cannot be read");
  return all;
}

// Serialises the read-modify-write of the store between processes (two
// registrations at once must not lose either's keys); readers need no lock,
// since a store is only ever replaced whole.
class ProcessLock {
 public:
  explicit ProcessLock(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path lock = file;
    lock += ".lock";
    fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) access_error(file, "its lock file cannot be opened");
    while (::flock(fd_, LOCK_EX) != 0)
      if (errno != EINTR) access_error(file, "cannot be locked");
  }
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;
  ~ProcessLock() { ::close(fd_); }

 private:
  int fd_ = -1;
};

}  // namespace

bool KeyLess::operator()(std::string_view a, std::string_view b) const {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

std::filesystem::path registry_path() {
  std::lock_guard lock(g_mutex);
  return g_override ? *g_override : default_path();
}

void set_registry_path(std::optional<std::filesystem::path> path) {
  std::lock_guard lock(g_mutex);
  g_override = std::move(path);
}

RegistryEntries Registry::read() const {
  std::lock_guard lock(g_mutex);
  return read_file(file_);
}

std::optional<std::string> Registry::get(std::string_view key) const {
  RegistryEntries all = read();
  auto it = all.find(key);
  if (it == all.end()) return std::nullopt;
  return it->second;
}

void Registry::set(const std::vector<std::pair<std::string, std::string>>& entries) const {
  for (const auto& [k, v] : entries) {
    if (k.empty() || k.find_first_of("\t\r\n") != std::string::npos ||
        v.find_first_of("\r\n") != std::string::npos)
      throw rt::Error(rt::err::kInvalidCall, "registry key or value cannot be stored: " + k,
                      "tally.com");
  }
  std::lock_guard lock(g_mutex);
  ProcessLock across(file_);
  RegistryEntries all = read_file(file_);
  for (const auto& [k, v] : entries) {
    // Erase first so a key written in another case takes the new spelling.
    all.erase(k);
    all.emplace(k, v);
  }
  write(all);
}

void Registry::remove(const std::vector<std::string>& keys) const {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;  // nothing to remove, nothing to create
  std::lock_guard lock(g_mutex);
  ProcessLock across(file_);
  RegistryEntries all = read_file(file_);
  size_t before = all.size();
  for (const std::string& k : keys) all.erase(k);
  if (all.size() != before) write(all);
}

void Registry::write(const RegistryEntries& all) const {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) access_error(file_, "its folder cannot be made: " + ec.message());
  std::ostringstream text;
  text << kHeader << '\n';
  for (const auto& [k, v] : all) text << k << '\t' << v << '\n';

  std::filesystem::path temp = file_;
  temp += ".tmp." + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) access_error(file_, "cannot be written");
    out << text.str();
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      access_error(file_, "cannot be written");
    }
  }
  std::filesystem::rename(temp, file_, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    access_error(file_, "cannot be replaced: " + ec.message());
  }
}

}  // namespace tally::com
