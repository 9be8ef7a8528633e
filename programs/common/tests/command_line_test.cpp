#include "programs/common/command_line.h"

#include <gtest/gtest.h>

#include "programs/common/surface_name.h"

namespace qorven {
namespace {

TEST(CommandLine, ArgumentsAreJoinedWithSingleBlanks) {
  const char* argv[] = {"qvn_modsurf", "x^My", "survey^1^^1^/data/", "^2.5"};
  EXPECT_EQ(JoinArguments(4, argv), "x^My survey^1^^1^/data/ ^2.5");
  EXPECT_EQ(JoinArguments(1, argv), "");
}

TEST(CommandLine, FieldsAreCutAtEverySeparator) {
  EXPECT_EQ(SplitFields("a^^b^", '^'), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(SplitFields("abc", '^'), (std::vector<std::string>{"abc"}));
  EXPECT_EQ(SplitFields("", '^'), (std::vector<std::string>{""}));
}

TEST(CommandLine, TrimBlanksKeepsInnerBlanksAndTabs) {
  EXPECT_EQ(TrimBlanks("  a b\t "), "a b\t");
  EXPECT_EQ(TrimBlanks("   "), "");
}

TEST(SurfaceName, OnlyPlainNamesBecomeFileNames) {
  for (const char* name : {"Terrain", "Phase 2 - north", "cota.1", "..x", "Montaña"}) {
    EXPECT_TRUE(IsPlainName(name)) << name;
  }
  for (const char* name : {"", ".", "..", "a/b", "../up", "a\\b", "tab\tname", "line\nname", "del\x7F", "*", "a*b",
                           "?", "a?b"}) {
    EXPECT_FALSE(IsPlainName(name)) << name;
  }
}

}  // namespace
}  // namespace qorven
