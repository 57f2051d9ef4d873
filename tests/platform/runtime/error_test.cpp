#include "platform/runtime/error.h"

#include <gtest/gtest.h>

namespace tally::rt {
namespace {

TEST(Error, CarriesNumberDescriptionAndSource) {
  Error e(err::kOverflow, "Tallycalc3");
  EXPECT_EQ(e.number(), 6);
  EXPECT_EQ(e.description(), "Overflow");
  EXPECT_EQ(e.source(), "Tallycalc3");

  try {
    raise_app("Select method of Range class failed");
    FAIL();
  } catch (const Error& x) {
    EXPECT_EQ(x.number(), 1004);
    EXPECT_EQ(x.description(), "Select method of Range class failed");
  }
}

}  // namespace
}  // namespace tally::rt
