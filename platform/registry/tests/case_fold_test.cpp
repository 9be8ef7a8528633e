#include "platform/registry/case_fold.h"

#include <gtest/gtest.h>

namespace qorven {
namespace {

TEST(CaseFold, IsFixedAndLocaleFree) {
  EXPECT_TRUE(EqualsIgnoringCase("Name", "NAME"));
  EXPECT_TRUE(EqualsIgnoringCase("\u00c1REA", "\u00e1rea"));
  EXPECT_TRUE(EqualsIgnoringCase("\u0152UVRE", "\u0153uvre"));
  EXPECT_TRUE(EqualsIgnoringCase("\u0394\u0418", "\u03b4\u0438"));
  EXPECT_FALSE(EqualsIgnoringCase("Name", "Nam"));
  EXPECT_EQ(CaseFold("I\u0130"), "i\u0130");  // dotted capital I has no simple fold
}

}  // namespace
}  // namespace qorven
