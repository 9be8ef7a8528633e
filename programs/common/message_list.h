#pragma once

#include <string>
#include <vector>

namespace qorven {

// A program's user-interface texts, loaded at start from its section of the
// registry store. Text n is the n-th entry, from 1.
class MessageList {
 public:
  MessageList() = default;
  explicit MessageList(std::vector<std::string> texts) : texts_(std::move(texts)) {}

  // Text n; raises Subscript out of range (9) when the list holds no entry n, as
  // after a load that stopped early.
  const std::string& Text(int n) const;

  int Count() const { return static_cast<int>(texts_.size()); }

 private:
  std::vector<std::string> texts_;
};

// Loads texts 1..count of a program: the values "m" + digit + the number in five
// digits ("m300001") of the section "Language\\<program>" of the suite's key
// "QORVEN". A missing value gives an empty text. A failure of the store other than a
// missing key or value ends the loading: the list then holds the texts read so far.
MessageList LoadMessageList(const std::string& program, int digit, int count);

}  // namespace qorven
