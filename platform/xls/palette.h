#pragma once
// Colours as the file keeps them: an index into a 56-entry palette (file
// indices 8..63), with 64 and 0x7FFF for the automatic colour.
#include <array>
#include <cstdint>

#include "platform/doc/workbook.h"

namespace tally::xls::detail {

inline constexpr uint16_t kAutoBorder = 64;  // borders and pattern foreground
inline constexpr uint16_t kAutoBack = 65;    // pattern background
inline constexpr uint16_t kAutoFont = 0x7FFF;

using Palette = std::array<uint32_t, 56>;  // 0xRRGGBB of file indices 8..63
const Palette& default_palette();

// The file index of a colour; `automatic` is what Kind::Auto becomes.
// Rgb and theme colours take the nearest palette entry.
uint16_t color_to_icv(const doc::Color& c, uint16_t automatic);
// The colour of a file index read with `palette`: an entry that the file's
// palette changed comes back as Rgb, others as the application's colour index.
doc::Color icv_to_color(uint16_t icv, const Palette& palette);

}  // namespace tally::xls::detail
