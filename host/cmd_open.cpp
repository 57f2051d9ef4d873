// `tally open BOOK`: only the workbook's opening step, then what it set:
// the caption, the first sheet's scroll area and conditional formats. Saves
// nothing (the scroll area is not even kept by the file).
#include <cstdio>
#include <ostream>

#include "host/command.h"
#include "host/session.h"
#include "platform/app/conditions.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/number_text.h"

namespace tally::host {

namespace {

std::string color_text(const doc::Color& c) {
  switch (c.kind) {
    case doc::Color::Kind::Auto:
      return "automatic";
    case doc::Color::Kind::Rgb: {
      char buf[16];
      std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(c.rgb & 0xFFFFFF));
      return buf + (c.tint != 0 ? " tint " + rt::number_text(c.tint) : std::string());
    }
    case doc::Color::Kind::Indexed:
      return "colour index " + std::to_string(c.index);
    case doc::Color::Kind::Theme:
      return "theme colour " + std::to_string(c.index) + " tint " + rt::number_text(c.tint);
  }
  return "?";
}

std::string condition_text(const app::FormatCondition& fc) {
  std::string areas;
  for (const app::Rect& r : fc.ranges())
    areas += (areas.empty() ? "" : ",") + app::format_address(r, false);
  const doc::DiffFormat& f = fc.format();
  std::string fmt;
  auto add = [&](const std::string& s) { fmt += (fmt.empty() ? "" : ", ") + s; };
  if (f.bold) add(*f.bold ? "bold" : "not bold");
  if (f.italic) add(*f.italic ? "italic" : "not italic");
  if (f.font_color) add("font " + color_text(*f.font_color));
  if (f.fill_color) add("fill " + color_text(*f.fill_color));
  if (fc.stop_if_true()) add("stop if true");
  return std::to_string(fc.priority()) + ". " + areas + "  " + fc.formula1() + "  " +
         (fmt.empty() ? "no format" : fmt);
}

int run_open(Context& ctx, std::span<const std::string> args) {
  Options opts(args, session_valued());
  opts.expect_positional(1, 1);
  Session session(ctx, session_options(opts));
  rt::Ref<app::Workbook> wb = session.open_host(opts.positional()[0]);

  rt::Ref<app::Worksheet> first = wb->sheets(rt::Variant(int32_t{1}));
  ctx.out << "caption: " << session.app().caption() << '\n'
          << "first sheet: " << first->name() << '\n'
          << "scroll area: " << (first->scroll_area().empty() ? "(none)" : first->scroll_area())
          << '\n'
          << "conditional formats: " << first->conditions().size() << '\n';
  for (const auto& fc : first->conditions()) ctx.out << "  " << condition_text(*fc) << '\n';
  ctx.out << "nothing saved\n";
  session.finish(ctx.out);
  return 0;
}

}  // namespace

const Command kOpenCommand{"open", "BOOK",
                           "only the opening step (Workbook_Open); prints the caption, scroll "
                           "area and conditional formats it set; saves nothing",
                           run_open};

}  // namespace tally::host
