/*
 * Holds a program's texts, numbered from 1, and loads them as registry values read in the order of
 * their number.
 */
#include "programs/common/message_list.h"

#include <cstdio>

#include "surface/support/automation_error.h"
#include "surface/support/registry_reader.h"

namespace qorven {

const std::string& MessageList::Text(int n) const {
  if (n < 1 || n > Count()) Raise(errSubscriptOutOfRange);
  return texts_[static_cast<std::size_t>(n - 1)];
}

MessageList LoadMessageList(const std::string& program, int digit, int count) {
  std::vector<std::string> texts;
  const std::string section = "Language\\\\" + program;
  for (int n = 1; n <= count; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "m%d%05d", digit, n);
    try {
      texts.push_back(ReadRegString("QORVEN", section, name, ""));
    } catch (const AutomationError&) {
      // Loading stops at the first failure of the store, so every later number stays absent and
      // Text raises for it.
      break;
    }
  }
  return MessageList(std::move(texts));
}

}  // namespace qorven
