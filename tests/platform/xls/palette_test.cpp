// Colours between the application's colour indices, RGB and theme colours
// and the file's 56-entry palette.
#include "platform/xls/palette.h"

#include <gtest/gtest.h>

namespace tally::xls::detail {
namespace {

using K = doc::Color::Kind;

TEST(XlsPalette, ColoursBecomeFileIndices) {
  struct Case {
    doc::Color c;
    uint16_t icv;
  } cases[] = {
      {{K::Auto, 0, 0, 0}, 64},       {{K::Indexed, 0, 1, 0}, 8},      // black
      {{K::Indexed, 0, 5, 0}, 12},                                     // the application's blue
      {{K::Indexed, 0, 56, 0}, 63},   {{K::Indexed, 0, 0, 0}, 64},     // out of range: automatic
      {{K::Indexed, 0, 57, 0}, 64},   {{K::Rgb, 0xFF0000, 0, 0}, 10},  // exact red
      {{K::Rgb, 0xFE0202, 0, 0}, 10},                                  // nearest red
      {{K::Rgb, 0xC0C0C1, 0, 0}, 22},                                  // nearest silver
      {{K::Theme, 0, 1, 0}, 8},                                        // dark 1: black
      {{K::Theme, 0, 0, 0}, 9},                                        // light 1: white
      {{K::Theme, 0, 4, 0}, 54},   // accent 1 (#4F81BD) is nearest #666699
      {{K::Theme, 0, 1, 1.0}, 9},  // black tinted fully light is white
  };
  for (const Case& k : cases)
    EXPECT_EQ(color_to_icv(k.c, 64), k.icv) << int(k.c.kind) << " " << k.c.index << " " << k.c.rgb;
  EXPECT_EQ(color_to_icv({}, 0x7FFF), 0x7FFF);
}

TEST(XlsPalette, FileIndicesBecomeColours) {
  Palette custom = default_palette();
  custom[4] = 0x123456;  // file index 12 changed by the file
  struct Case {
    uint16_t icv;
    const Palette& palette;
    doc::Color c;
  } cases[] = {
      {12, default_palette(), {K::Indexed, 0, 5, 0}},
      {2, default_palette(), {K::Indexed, 0, 3, 0}},  // 0..7 repeat the first entries
      {64, default_palette(), {}},
      {0x7FFF, default_palette(), {}},
      {12, custom, {K::Rgb, 0x123456, 0, 0}},
      {13, custom, {K::Indexed, 0, 6, 0}},
  };
  for (const Case& k : cases) EXPECT_EQ(icv_to_color(k.icv, k.palette), k.c) << k.icv;
}

}  // namespace
}  // namespace tally::xls::detail
