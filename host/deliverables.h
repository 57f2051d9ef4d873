#pragma once
// The twelve component libraries the host knows, and where it finds them.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/com/activation.h"

namespace tally::host {

struct Deliverable {
  std::string_view library;     // file name without ".so", first part of the ProgID
  std::string_view class_name;  // second part of the ProgID
  std::string_view app_member;  // the member that holds the application
  std::string prog_id() const { return std::string(library) + "." + std::string(class_name); }
};

std::span<const Deliverable> deliverables();

// The four libraries, each built in three editions.
enum class Subsystem { Setup, ClassStats, GradeMerge, WorkbookOpen };
// The library of a subsystem in edition 1, 2 or 3.
const Deliverable& deliverable(Subsystem s, int edition);

// $TALLY_LIB_DIR when set, else ../lib beside the executable.
std::filesystem::path default_lib_dir();
std::filesystem::path library_file(const std::filesystem::path& lib_dir, const Deliverable& d);

// Raises the failure of a library's entry point as the error it reported,
// or as error 429 with the status code when it reported none.
void check_entry(com::HResult h, std::string_view what);

// Registers the library of `d` from `lib_dir` unless the registry already
// names that very file for its ProgID: a registration missing, or left by a
// copy elsewhere (whose own platform library would not share this process's
// application), is made again.
void ensure_registered(const std::filesystem::path& lib_dir, const Deliverable& d);

}  // namespace tally::host
