#pragma once
// File names as the macro code writes them for the platform it was made for:
// "\" and "/" both separate folders, so `path & "\" & name` works here too.
#include <string>
#include <string_view>

namespace tally::app {

struct SplitPath {
  std::string folder;  // with "/" separators; empty for a bare file name
  std::string name;    // the last part
};

// Splits at the last separator of either kind.
SplitPath split_path(std::string_view path);

// The path with every "\" turned into "/" (what the file system takes).
std::string native_path(std::string_view path);

// Why `path` cannot name a file to write, or empty when it can: the name
// part is empty, "." or "..", or holds one of : * ? " < > |; or the path is a
// separator and a name only (the folder of a never-saved workbook was empty).
std::string bad_file_name(std::string_view path);

// Lower-case extension with its dot (".xls"), empty when none.
std::string extension_of(std::string_view name);

// The same file, compared as the platform does (case-insensitive).
bool same_file(std::string_view a, std::string_view b);

}  // namespace tally::app
