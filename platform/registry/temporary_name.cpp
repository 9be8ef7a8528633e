/*
 * Builds mkstemp templates that hide a target's name behind a dot and end in a marker and six
 * placeholder characters, and recognises names of the temporary form. Both templates come from
 * templateBeside; IsTemporaryNameOf rebuilds the template for a target and compares all but its
 * last six characters.
 */
#include "platform/registry/temporary_name.h"

#include <algorithm>

namespace qorven {

namespace {

constexpr std::string_view kMarker = ".qvn~";
constexpr std::string_view kSetAsideMarker = ".qvn-aside~";
constexpr std::string_view kUnique = "XXXXXX";
// The longest file name that the file systems in use take.
constexpr std::size_t kNameMax = 255;

bool isAsciiAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string templateBeside(const std::string& target, std::string_view marker) {
  const std::size_t slash = target.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string_view name = std::string_view(target).substr(nameStart);
  // Room is 255 less the dot, the marker and six characters: 243 with the temporary marker.
  // Stepping back over continuation bytes cuts at a character start; "a" then two-byte characters
  // keeps 243 bytes, two-byte characters then "a" keeps 242.
  const std::size_t room = kNameMax - 1 - marker.size() - kUnique.size();
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && isUtf8Continuation(name[cut])) --cut;
    name = name.substr(0, cut);
  }
  std::string result = target.substr(0, nameStart);
  result += '.';
  result += name;
  result += marker;
  result += kUnique;
  return result;
}

}  // namespace

std::string TemporaryTemplate(const std::string& target) { return templateBeside(target, kMarker); }

std::string SetAsideTemplate(const std::string& target) { return templateBeside(target, kSetAsideMarker); }

bool IsTemporaryName(std::string_view name) {
  const std::size_t tail = kMarker.size() + kUnique.size();
  // A name that is too short or not hidden is never temporary; a set-aside name fails the marker
  // check.
  if (name.size() < 1 + tail || name.front() != '.') return false;
  const std::string_view end = name.substr(name.size() - tail);
  return end.substr(0, kMarker.size()) == kMarker &&
         std::all_of(end.begin() + static_cast<std::ptrdiff_t>(kMarker.size()), end.end(), isAsciiAlphanumeric);
}

bool IsTemporaryNameOf(std::string_view name, const std::string& targetName) {
  const std::string form = TemporaryTemplate(targetName);
  const std::size_t fixed = form.size() - kUnique.size();
  return IsTemporaryName(name) && name.size() == form.size() && name.substr(0, fixed) == form.substr(0, fixed);
}

}  // namespace qorven
