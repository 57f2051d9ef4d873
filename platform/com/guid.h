#pragma once
// Globally unique identifiers of the component layer: classes, interfaces and
// type libraries are known by them, in the registry text form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tally::com {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  std::array<uint8_t, 8> data4{};

  auto operator<=>(const Guid&) const = default;
  bool is_null() const { return *this == Guid{}; }
};

// Reads the braced text form (hex digits of either case); empty for anything
// else, braces included, so a key of the registry never passes half-parsed.
std::optional<Guid> parse_guid(std::string_view text);
// The braced form with upper-case digits, as registrations write it.
std::string format_guid(const Guid& g);

// A GUID from a literal known to be well formed (identity tables); a malformed
// literal is a programming error and throws std::invalid_argument.
Guid guid(std::string_view text);

}  // namespace tally::com
