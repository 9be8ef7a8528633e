/*
 * Checks three command-line helpers: JoinArguments joins the arguments after the program name,
 * SplitFields cuts at every separator, and TrimBlanks strips outer blanks only.
 */
#include "programs/common/command_line.h"

#include <gtest/gtest.h>

namespace qorven {
namespace {

TEST(CommandLine, ArgumentsAreJoinedWithSingleBlanks) {
  const char* argv[] = {"qvn_modsurf", "x^My", "survey^1^^1^/data/", "^2.5"};
  EXPECT_EQ(JoinArguments(4, argv), "x^My survey^1^^1^/data/ ^2.5");
  // With a count of 1 only the program name is there, so nothing is joined and the text is empty.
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

}  // namespace
}  // namespace qorven
