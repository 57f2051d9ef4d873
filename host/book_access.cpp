#include "host/book_access.h"

#include <algorithm>

#include "host/options.h"
#include "platform/app/paths.h"
#include "platform/runtime/error.h"

namespace tally::host {

rt::Ref<app::Worksheet> sheet_of(app::Workbook& wb, const std::optional<std::string>& name) {
  if (!name) return wb.sheets(rt::Variant(int32_t{1}));
  if (rt::Ref<app::Worksheet> ws = wb.find_sheet(*name)) return ws;
  std::string have;
  for (const auto& ws : wb.sheet_list()) have += (have.empty() ? "" : ", ") + ws->name();
  throw rt::Error(rt::err::kSubscript,
                  wb.name() + " has no sheet named \"" + *name + "\" (its sheets: " + have + ")",
                  "tally");
}

app::Rect one_area(std::string_view text, std::string_view option) {
  std::vector<app::Rect> areas;
  if (!app::parse_address(text, areas) || areas.size() != 1)
    throw UsageError(std::string(option) + " " + std::string(text) + " is not a range address");
  return areas.front();
}

std::string sheet_address(const app::Worksheet& ws, const app::Rect& r) {
  return ws.name() + "!" + app::format_address(r, false);
}

FolderSnapshot::FolderSnapshot(const std::filesystem::path& folder)
    : folder_(folder), before_(scan(folder)) {}

std::map<std::filesystem::path, FolderSnapshot::Stamp> FolderSnapshot::scan(
    const std::filesystem::path& folder) {
  std::map<std::filesystem::path, Stamp> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code fe;
    if (!e.is_regular_file(fe)) continue;
    Stamp s{e.last_write_time(fe), e.file_size(fe)};
    if (!fe) files[e.path().filename()] = s;
  }
  return files;
}

std::vector<std::filesystem::path> FolderSnapshot::written(std::string_view extension) const {
  std::vector<std::filesystem::path> out;
  for (const auto& [name, stamp] : scan(folder_)) {
    if (app::extension_of(name.string()) != extension) continue;
    auto it = before_.find(name);
    if (it == before_.end() || !(it->second == stamp)) out.push_back(folder_ / name);
  }
  return out;
}

bool FolderSnapshot::wrote(const std::filesystem::path& file) const {
  std::map<std::filesystem::path, Stamp> now = scan(folder_);
  auto it = now.find(file.filename());
  if (it == now.end()) return false;
  auto was = before_.find(file.filename());
  return was == before_.end() || !(was->second == it->second);
}

std::string save_note(const FolderSnapshot& before, const app::Workbook& wb, std::string_view who) {
  const std::string w(who);
  if (!before.wrote(wb.full_name()))
    return wb.saved() ? "the " + w + " changed nothing to save"
                      : "the " + w + " did not save the workbook; its changes are not saved";
  return wb.saved() ? "the " + w + " saved the workbook"
                    : "the " + w + " saved the workbook; what it changed after that is not saved";
}

std::filesystem::path folder_of(const std::string& file) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(file, ec);
  return (ec ? std::filesystem::path(file) : abs).parent_path();
}

}  // namespace tally::host
