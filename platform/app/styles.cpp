#include "platform/app/styles.h"

#include <cctype>
#include <cstdio>

#include "platform/app/constants.h"
#include "platform/runtime/error.h"

namespace tally::app {

namespace {

void put_color(std::string& k, const doc::Color& c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d,%u,%d,%.17g;", static_cast<int>(c.kind), c.rgb, c.index,
                c.tint);
  k += buf;
}

std::string key_of(const doc::Style& s) {
  std::string k;
  k.reserve(160);
  k += s.font.name;
  k += '\x1f';
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g,%d,%d;", s.font.size, s.font.bold, s.font.italic);
  k += buf;
  put_color(k, s.font.color);
  k += s.fill.solid ? 'S' : 'N';
  put_color(k, s.fill.color);
  for (const doc::BorderEdge* e : {&s.left, &s.right, &s.top, &s.bottom}) {
    k += static_cast<char>('a' + static_cast<int>(e->style));
    put_color(k, e->color);
  }
  k += static_cast<char>('0' + static_cast<int>(s.halign));
  k += static_cast<char>('0' + static_cast<int>(s.valign));
  k += s.wrap ? 'W' : 'w';
  k += s.number_format;
  return k;
}

}  // namespace

StyleTable::StyleTable() { assign({doc::Style{}}); }

uint32_t StyleTable::intern(const doc::Style& s) {
  std::string k = key_of(s);
  auto it = index_.find(k);
  if (it != index_.end()) return it->second;
  uint32_t id = static_cast<uint32_t>(list_.size());
  list_.push_back(s);
  index_.emplace(std::move(k), id);
  return id;
}

const doc::Style& StyleTable::get(uint32_t id) const {
  return id < list_.size() ? list_[id] : list_[0];
}

void StyleTable::assign(const std::vector<doc::Style>& styles) {
  list_ = styles.empty() ? std::vector<doc::Style>{doc::Style{}} : styles;
  index_.clear();
  for (uint32_t i = 0; i < list_.size(); ++i) index_.emplace(key_of(list_[i]), i);
}

doc::Color color_from_long(int32_t bgr) {
  // Only the low three bytes are the colour: -16776961 (0xFF0000FF) is red.
  uint32_t v = static_cast<uint32_t>(bgr) & 0xFFFFFF;
  doc::Color c;
  c.kind = doc::Color::Kind::Rgb;
  c.rgb = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
  return c;
}

int32_t color_to_long(const doc::Color& c) {
  // The application's standard palette, 0xRRGGBB of colour indexes 1 to 56:
  // a colour set by ColorIndex reads back through Color as that entry.
  static constexpr uint32_t kPalette[56] = {
      0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
      0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
      0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
      0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
      0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
      0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
      0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
  uint32_t v;
  if (c.kind == doc::Color::Kind::Rgb) {
    v = c.rgb;
  } else if (c.kind == doc::Color::Kind::Indexed && c.index >= 1 && c.index <= 56) {
    v = kPalette[c.index - 1];
  } else {
    return 0;
  }
  return static_cast<int32_t>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

// The file lists light 1 before dark 1 and light 2 before dark 2; the
// enumeration puts the darks first. The accents agree.
int theme_index_from_enum(int32_t t) {
  switch (t) {
    case xlThemeColorDark1:
      return 1;
    case xlThemeColorLight1:
      return 0;
    case xlThemeColorDark2:
      return 3;
    case xlThemeColorLight2:
      return 2;
    default:
      break;
  }
  if (t >= xlThemeColorAccent1 && t <= 12) return t - 1;  // accents, hyperlink colours
  rt::raise_app("Unable to set the ThemeColor property");
}

int32_t theme_enum_from_index(int i) {
  switch (i) {
    case 0:
      return xlThemeColorLight1;
    case 1:
      return xlThemeColorDark1;
    case 2:
      return xlThemeColorLight2;
    case 3:
      return xlThemeColorDark2;
    default:
      return i + 1;
  }
}

doc::BorderStyle border_style(int32_t line_style, int32_t weight) {
  using B = doc::BorderStyle;
  bool medium = weight == xlMedium, thick = weight == xlThick;
  switch (line_style) {
    case xlLineStyleNone:
      return B::None;
    case xlContinuous:
      if (weight == xlHairline) return B::Hair;
      if (medium) return B::Medium;
      if (thick) return B::Thick;
      if (weight == xlThin) return B::Thin;
      break;
    case xlDash:
      return medium || thick ? B::MediumDashed : B::Dashed;
    case xlDot:
      return B::Dotted;
    case xlDouble:
      return B::Double;
    case xlDashDot:
      return medium || thick ? B::MediumDashDot : B::DashDot;
    case xlDashDotDot:
      return medium || thick ? B::MediumDashDotDot : B::DashDotDot;
    case xlSlantDashDot:
      return B::SlantDashDot;
    default:
      break;
  }
  rt::raise_app("Unable to set the LineStyle property of the Border class");
}

int32_t line_style_of(doc::BorderStyle s) {
  using B = doc::BorderStyle;
  switch (s) {
    case B::None:
      return xlLineStyleNone;
    case B::Dashed:
    case B::MediumDashed:
      return xlDash;
    case B::Dotted:
      return xlDot;
    case B::Double:
      return xlDouble;
    case B::DashDot:
    case B::MediumDashDot:
      return xlDashDot;
    case B::DashDotDot:
    case B::MediumDashDotDot:
      return xlDashDotDot;
    case B::SlantDashDot:
      return xlSlantDashDot;
    default:
      return xlContinuous;
  }
}

int32_t weight_of(doc::BorderStyle s) {
  using B = doc::BorderStyle;
  switch (s) {
    case B::Hair:
      return xlHairline;
    case B::Medium:
    case B::MediumDashed:
    case B::MediumDashDot:
    case B::MediumDashDotDot:
      return xlMedium;
    case B::Thick:
    case B::Double:
      return xlThick;
    default:
      return xlThin;
  }
}

bool is_date_format(const std::string& f) {
  bool in_quote = false;
  for (size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (in_quote) {
      if (c == '"') in_quote = false;
      continue;
    }
    switch (c) {
      case '"':
        in_quote = true;
        break;
      case '\\':
      case '_':
      case '*':
        ++i;
        break;
      case '[': {  // colours and conditions, but [h] [m] [s] are elapsed time
        size_t end = f.find(']', i);
        if (end == std::string::npos) return false;
        std::string in = f.substr(i + 1, end - i - 1);
        if (!in.empty() &&
            (std::tolower(in[0]) == 'h' || std::tolower(in[0]) == 'm' ||
             std::tolower(in[0]) == 's') &&
            in.find_first_not_of("hHmMsS") == std::string::npos) {
          return true;
        }
        i = end;
        break;
      }
      default: {
        char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's') {
          // "General" and the like have none of these; but "s" in a word
          // outside quotes cannot be written, so any is a date part.
          if (f == "General" || f == "@") return false;
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace tally::app
