#pragma once
// Reaching into a workbook from the command line: a sheet by the name given,
// a range by its address, a folder's files before and after a run.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/address.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"

namespace tally::host {

// The sheet of that name (without regard to case), or the first sheet when
// no name is given. A name the workbook lacks is error 9, naming the sheets
// it has.
rt::Ref<app::Worksheet> sheet_of(app::Workbook& wb, const std::optional<std::string>& name);

// One rectangle from an address such as "A1:Q20" or "b2"; a UsageError
// naming `option` when the text is none.
app::Rect one_area(std::string_view text, std::string_view option);

// "登分表!A2:F41".
std::string sheet_address(const app::Worksheet& ws, const app::Rect& r);

// The files of a folder as they stand, to tell afterwards which ones a run
// wrote (a library's report carries a name the host does not choose).
class FolderSnapshot {
 public:
  explicit FolderSnapshot(const std::filesystem::path& folder);
  // Files written or replaced since the snapshot, with the extension given
  // (lower case, with its dot), in name order.
  std::vector<std::filesystem::path> written(std::string_view extension) const;
  // Whether the file of that name in the folder was written since.
  bool wrote(const std::filesystem::path& file) const;

 private:
  struct Stamp {
    std::filesystem::file_time_type time;
    uintmax_t size;
    bool operator==(const Stamp&) const = default;
  };
  static std::map<std::filesystem::path, Stamp> scan(const std::filesystem::path& folder);

  std::filesystem::path folder_;
  std::map<std::filesystem::path, Stamp> before_;  // by file name
};

// What a library's own saving did to the host workbook, for the summary:
// "the set-up saved the workbook" and what it left unsaved.
std::string save_note(const FolderSnapshot& before, const app::Workbook& wb, std::string_view who);

// The folder of a file named on the command line.
std::filesystem::path folder_of(const std::string& file);

}  // namespace tally::host
