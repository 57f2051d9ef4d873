#include "platform/xls/palette.h"

#include <algorithm>
#include <cmath>

namespace tally::xls::detail {

const Palette& default_palette() {
  static const Palette p = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF,
                            0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080,
                            0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066,
                            0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF,
                            0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC,
                            0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC,
                            0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366,
                            0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
  return p;
}

namespace {

// The colours of the default office theme, in the file's theme order
// (light 1, dark 1, light 2, dark 2, accents 1 to 6, hyperlinks).
constexpr uint32_t kTheme[] = {0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD, 0xC0504D,
                               0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646, 0x0000FF, 0x800080};

uint32_t apply_tint(uint32_t rgb, double tint) {
  if (tint == 0) return rgb;
  auto ch = [&](int shift) {
    double v = (rgb >> shift) & 0xFF;
    v = tint < 0 ? v * (1 + tint) : v + (255 - v) * tint;
    return uint32_t(std::clamp(std::lround(v), 0L, 255L)) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}

uint16_t nearest(uint32_t rgb) {
  const Palette& p = default_palette();
  long best = -1;
  uint16_t at = 8;
  for (size_t i = 0; i < p.size(); ++i) {
    long d = 0;
    for (int shift : {16, 8, 0}) {
      long a = (rgb >> shift) & 0xFF, b = (p[i] >> shift) & 0xFF;
      d += (a - b) * (a - b);
    }
    if (best < 0 || d < best) {
      best = d;
      at = uint16_t(i + 8);
    }
  }
  return at;
}

}  // namespace

uint16_t color_to_icv(const doc::Color& c, uint16_t automatic) {
  switch (c.kind) {
    case doc::Color::Kind::Auto:
      return automatic;
    case doc::Color::Kind::Indexed:
      return c.index >= 1 && c.index <= 56 ? uint16_t(c.index + 7) : automatic;
    case doc::Color::Kind::Rgb:
      return nearest(apply_tint(c.rgb & 0xFFFFFF, c.tint));
    case doc::Color::Kind::Theme: {
      int i = std::clamp(c.index, 0, int(std::size(kTheme)) - 1);
      return nearest(apply_tint(kTheme[i], c.tint));
    }
  }
  return automatic;
}

doc::Color icv_to_color(uint16_t icv, const Palette& palette) {
  doc::Color c;
  if (icv < 8) icv = uint16_t(icv + 8);  // 0..7 repeat the first eight entries
  if (icv > 63) return c;                // the automatic colours, system colours
  size_t i = icv - 8;
  if (palette[i] != default_palette()[i]) {
    c.kind = doc::Color::Kind::Rgb;
    c.rgb = palette[i];
  } else {
    c.kind = doc::Color::Kind::Indexed;
    c.index = int(i + 1);
  }
  return c;
}

}  // namespace tally::xls::detail
