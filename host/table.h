#pragma once
// Cells as text for a person: each value in the runtime's own text form, and
// a block of cells as an aligned table headed by column letters and row
// numbers, East Asian wide characters taking two columns of the terminal.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/variant.h"

namespace tally::host {

// Numbers as the runtime writes them (rt::number_text), a date in its short
// date form, texts as they are, error values as their text (#DIV/0!),
// Booleans TRUE and FALSE, Empty as nothing.
std::string cell_text(const rt::Variant& v);

// Terminal columns the text takes: two for wide and full-width characters,
// none for combining marks and other zero-width characters, one otherwise.
int display_width(std::string_view utf8);

struct TableCell {
  std::string text;
  bool right = false;  // numbers stand on the right
};

// `cells` row by row; the first row is sheet row `row1`, the first column
// sheet column `col1`. Line breaks and tabs inside a text show as spaces.
std::string render_table(const std::vector<std::vector<TableCell>>& cells, int32_t row1,
                         int32_t col1);

}  // namespace tally::host
