#include <gtest/gtest.h>

#include "platform/app/styles.h"
#include "platform/app/values.h"
#include "platform/runtime/error.h"

namespace tally::app {
namespace {

TEST(Values, StoresOnlyWhatIsFilled) {
  Values v(10000, 189);
  v.set(2, 3, rt::Variant(1.5));
  v.set(10000, 189, rt::Variant("x"));
  v.set(2, 3, rt::Variant());
  EXPECT_EQ(v.filled(), 1u);
  EXPECT_TRUE(v.at(2, 3).is_empty());
  EXPECT_EQ(v.at(10000, 189), rt::Variant("x"));
  EXPECT_THROW(v.at(0, 1), rt::Error);
  EXPECT_THROW(v.set(1, 190, rt::Variant(1.0)), rt::Error);
}

TEST(DateFormats, TellDatesFromNumbers) {
  for (const char* d : {"yyyy/m/d", "yyyy\"年\"m\"月\"d\"日\"", "m/d", "h:mm", "[h]:mm", "d-mmm"}) {
    EXPECT_TRUE(is_date_format(d)) << d;
  }
  for (const char* n : {"General", "0.00%", "0", "\"yd\"0", "[Red]0.00", "@", "#,##0"}) {
    EXPECT_FALSE(is_date_format(n)) << n;
  }
}

TEST(StyleTable, EqualFormatsShareAnId) {
  StyleTable t;
  doc::Style s;
  EXPECT_EQ(t.intern(s), 0u);
  s.number_format = "0.00%";
  uint32_t a = t.intern(s);
  s.font.bold = true;
  uint32_t b = t.intern(s);
  s.font.bold = false;
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(t.intern(s), a);
  EXPECT_EQ(t.get(b).font.bold, true);
}

TEST(Colors, LongsAreBlueGreenRed) {
  doc::Color red = color_from_long(255);  // RGB(255, 0, 0)
  EXPECT_EQ(red.rgb, 0xFF0000u);
  EXPECT_EQ(color_to_long(red), 255);
  EXPECT_EQ(color_from_long(-16776961).rgb, 0xFF0000u);  // the high byte is no colour
  EXPECT_EQ(theme_index_from_enum(9), 8);  // xlThemeColorAccent5 is the file's accent5
  EXPECT_EQ(theme_index_from_enum(1), 1);  // dark 1 is the file's second entry
  EXPECT_EQ(theme_index_from_enum(2), 0);
}

}  // namespace
}  // namespace tally::app
