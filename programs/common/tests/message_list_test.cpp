/*
 * Checks LoadMessageList against a registry file put in place by ScopedRegistry. The texts named
 * m, the program number and a five-digit number, from 1 up to the count, are loaded. Missing ones
 * become empty, and loading stops at the first value that is not a text.
 */
#include "programs/common/message_list.h"

#include <gtest/gtest.h>

#include "platform/registry/tests/scoped_registry.h"
#include "surface/support/automation_error.h"

namespace qorven {
namespace {

using testing_support::ScopedRegistry;

TEST(LoadMessageList, ReadsEveryNumberAndLeavesMissingTextsEmpty) {
  ScopedRegistry registry;
  registry.WriteFile(
      "REGEDIT4\n\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_modsurf]\n"
      "\"m300001\"=\"first\"\n"
      "\"M300050\"=\"last\"\n"
      "\"m300051\"=\"beyond\"\n"
      "\"m400002\"=\"another program's\"\n");
  // This is program 3 with a count of 50. "M300050" is found despite its capital, "m300051" lies
  // past the count and program 4's text is ignored.
  const MessageList texts = LoadMessageList("qvn_modsurf", 3, 50);
  ASSERT_EQ(texts.Count(), 50);
  EXPECT_EQ(texts.Text(1), "first");
  EXPECT_EQ(texts.Text(2), "");
  EXPECT_EQ(texts.Text(50), "last");
  for (const int n : {0, 51}) {
    try {
      texts.Text(n);
      ADD_FAILURE() << "text " << n;
    } catch (const AutomationError& error) {
      EXPECT_EQ(error.Number(), errSubscriptOutOfRange);
    }
  }
}

TEST(LoadMessageList, StopsAtAStoreFailure) {
  ScopedRegistry registry;
  // A number where a text belongs makes the reader fail at text 3.
  registry.WriteFile(
      "REGEDIT4\n\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\TALMERA\\QORVEN\\Language\\qvn_modsurf]\n"
      "\"m300001\"=\"one\"\n"
      "\"m300003\"=dword:00000007\n"
      "\"m300004\"=\"four\"\n");
  const MessageList texts = LoadMessageList("qvn_modsurf", 3, 50);
  // Only texts 1 and 2 come before the number, so Count is 2 and text 4 is never loaded.
  EXPECT_EQ(texts.Count(), 2);
  EXPECT_EQ(texts.Text(1), "one");
}

}  // namespace
}  // namespace qorven
