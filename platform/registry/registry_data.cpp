/*
 * Keeps the store in memory and converts it to and from .reg text. RegistryData holds keys in a
 * vector in creation order, with a hash index from each key's folded, normalized path to its
 * position; every lookup folds the asked path the same way, and a step that shifts the vector must
 * rebuild the index. ParseRegistryText fills a RegistryData through CreateKey and Set, and
 * RegistryText writes keys and values back in their stored order.
 */
#include "platform/registry/registry_data.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "platform/registry/case_fold.h"

namespace qorven {

RegistryType TypeOf(const RegistryValue& value) {
  return std::holds_alternative<std::string>(value) ? RegistryType::String : RegistryType::Dword;
}

std::string NormalizeKeyPath(std::string_view key) {
  std::string path;
  path.reserve(key.size());
  for (const char c : key) {
    // A backslash at the start or right after another one is skipped, and one left at the end is
    // dropped below: "\A\\B\" gives "A\B".
    if (c == '\\' && (path.empty() || path.back() == '\\')) continue;
    path += c;
  }
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

bool IsValidKeyPath(std::string_view key) {
  return std::none_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

namespace {

std::string foldedPath(std::string_view key) { return CaseFold(NormalizeKeyPath(key)); }

// Whether `path` is `ancestor` or lies below it (both folded).
bool isWithin(const std::string& path, const std::string& ancestor) {
  // An empty ancestor is the root, which holds every path. The separator check keeps "a\bc" from
  // counting as below "a\b".
  if (ancestor.empty()) return true;
  return path.size() > ancestor.size()
             ? path.compare(0, ancestor.size(), ancestor) == 0 && path[ancestor.size()] == '\\'
             : path == ancestor;
}

}  // namespace

bool RegistryData::HasKey(std::string_view key) const {
  const std::string folded = foldedPath(key);
  // A listed key answers at once; otherwise the key exists only as the parent of some listed key,
  // found by scanning the whole index.
  if (index_.count(folded) != 0) return true;
  return std::any_of(index_.begin(), index_.end(), [&](const auto& entry) { return isWithin(entry.first, folded); });
}

const RegistryValue* RegistryData::Find(std::string_view key, std::string_view name) const {
  const auto position = index_.find(foldedPath(key));
  if (position == index_.end()) return nullptr;
  const std::string folded = CaseFold(name);
  for (const RegistryKey::Entry& entry : keys_[position->second].values) {
    if (entry.foldedName == folded) return &entry.value;
  }
  return nullptr;
}

RegistryKey* RegistryData::listedKey(std::string_view key) {
  const auto position = index_.find(foldedPath(key));
  return position == index_.end() ? nullptr : &keys_[position->second];
}

bool RegistryData::CreateKey(std::string_view key) {
  if (!IsValidKeyPath(key)) return false;
  // An existing key is kept as it is, along with the letter case of its stored path.
  if (listedKey(key) != nullptr) return true;
  std::string path = NormalizeKeyPath(key);
  // The index entry records the position the key is about to take at the end of keys_.
  index_.emplace(CaseFold(path), keys_.size());
  keys_.push_back(RegistryKey{std::move(path), {}});
  return true;
}

bool RegistryData::Set(std::string_view key, std::string_view name, RegistryValue value) {
  if (!CreateKey(key)) return false;
  RegistryKey& target = *listedKey(key);
  std::string folded = CaseFold(name);
  for (RegistryKey::Entry& entry : target.values) {
    if (entry.foldedName == folded) {
      // A value that exists keeps its first-set name and position; only its value, and with it
      // possibly its type, changes.
      entry.value = std::move(value);
      return true;
    }
  }
  target.values.push_back(RegistryKey::Entry{std::string(name), std::move(folded), std::move(value)});
  return true;
}

bool RegistryData::Remove(std::string_view key, std::string_view name) {
  RegistryKey* target = listedKey(key);
  // A key that exists only as a parent has no values, so it reports false here as well.
  if (target == nullptr) return false;
  const std::string folded = CaseFold(name);
  const auto erased =
      std::erase_if(target->values, [&](const RegistryKey::Entry& e) { return e.foldedName == folded; });
  return erased != 0;
}

bool RegistryData::RemoveKey(std::string_view key) {
  const std::string folded = foldedPath(key);
  // Every listed key at or below the path goes, so "a" also removes "a\b"; erasing from the vector
  // shifts later keys, which is why the index is rebuilt.
  const auto erased = std::erase_if(keys_, [&](const RegistryKey& k) { return isWithin(CaseFold(k.path), folded); });
  if (erased == 0) return false;
  reindex();
  return true;
}

void RegistryData::reindex() {
  index_.clear();
  for (std::size_t i = 0; i < keys_.size(); ++i) index_.emplace(CaseFold(keys_[i].path), i);
}

// ---------------------------------------------------------------------------
// The .reg text
// ---------------------------------------------------------------------------

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool equalsAscii(std::string_view a, std::string_view b) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

// Reads a quoted text at the start of `line`, advancing it past the closing quote.
std::optional<std::string> readQuoted(std::string_view& line) {
  // The text starts after the opening quote; an unterminated text, a backslash at the end or any
  // escape other than the four below rejects the whole text.
  if (line.empty() || line.front() != '"') return std::nullopt;
  std::string text;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      line.remove_prefix(i + 1);
      return text;
    }
    if (c != '\\') {
      text += c;
      continue;
    }
    if (++i == line.size()) return std::nullopt;
    switch (line[i]) {
      case '\\': text += '\\'; break;
      case '"': text += '"'; break;
      case 'r': text += '\r'; break;
      case 'n': text += '\n'; break;
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  out += '"';
}

// The key path of a key line's inside "HKEY_CURRENT_USER\path", or nothing when
// the line names another root.
std::optional<std::string_view> keyPathOf(std::string_view inside) {
  // The root name matches in any ASCII letter case and must be followed by a backslash or nothing:
  // "HKEY_CURRENT_USERX" is another root, while "HKEY_CURRENT_USER" alone gives the empty path of
  // the root key.
  if (inside.size() < kRoot.size() || !equalsAscii(inside.substr(0, kRoot.size()), kRoot)) return std::nullopt;
  inside.remove_prefix(kRoot.size());
  if (!inside.empty() && inside.front() != '\\') return std::nullopt;
  return inside;
}

std::optional<std::uint32_t> dwordOf(std::string_view digits) {
  // Eight hexadecimal digits always fit in 32 bits, so "ffffffff" is the largest value and a ninth
  // digit is rejected before parsing; from_chars must also consume every digit.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t number = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return std::nullopt;
  return number;
}

}  // namespace

RegistryParse ParseRegistryText(std::string_view text) {
  RegistryParse parse;
  // A UTF-8 byte order mark before the header is skipped.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  bool headerSeen = false;
  std::optional<std::string> currentKey;
  std::size_t lineNumber = 0;
  // Failing records where and why and returns everything read so far, so readers still get the
  // keys and values before the bad line.
  const auto fail = [&](std::string problem) {
    parse.badLine = lineNumber;
    parse.problem = std::move(problem);
    return parse;
  };

  while (!text.empty()) {
    // Blank and comment lines are counted too, so badLine matches the line as an editor numbers
    // it.
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string_view line = trimmed(raw);
    if (line.empty() || line.front() == ';') continue;

    if (!headerSeen) {
      if (line != kHeader) return fail("the first line is not \"REGEDIT4\"");
      headerSeen = true;
      continue;
    }
    if (line.front() == '[') {
      if (line.back() != ']') return fail("a key line without its closing \"]\"");
      const auto path = keyPathOf(line.substr(1, line.size() - 2));
      if (!path) return fail("a key outside HKEY_CURRENT_USER");
      if (!IsValidKeyPath(*path)) return fail("a key path with a control character");
      currentKey = NormalizeKeyPath(*path);
      // The key is created even when no values follow, so an empty key survives a round trip.
      parse.data.CreateKey(*currentKey);
      continue;
    }
    if (!currentKey) return fail("a value before the first key");
    const auto name = readQuoted(line);
    if (!name) return fail("a value name that is not a well-formed quoted text");
    line = trimmed(line);
    if (line.empty() || line.front() != '=') return fail("a value name without \"=\"");
    line = trimmed(line.substr(1));
    // The "dword:" prefix is matched in lower case only; anything else must be a quoted text with
    // nothing but blanks after it.
    if (line.substr(0, 6) == "dword:") {
      const auto number = dwordOf(line.substr(6));
      if (!number) return fail("a dword value that is not 1 to 8 hexadecimal digits");
      parse.data.Set(*currentKey, *name, *number);
      continue;
    }
    auto value = readQuoted(line);
    if (!value || !trimmed(line).empty()) return fail("a value that is neither a quoted text nor dword:xxxxxxxx");
    parse.data.Set(*currentKey, *name, std::move(*value));
  }
  return parse;
}

std::string RegistryText(const RegistryData& data) {
  std::string out(kHeader);
  out += '\n';
  for (const RegistryKey& key : data.Keys()) {
    out += "\n[";
    out += kRoot;
    // The root key has an empty path and is written as "[HKEY_CURRENT_USER]".
    if (!key.path.empty()) out += '\\';
    out += key.path;
    out += "]\n";
    for (const RegistryKey::Entry& entry : key.values) {
      appendQuoted(out, entry.name);
      out += '=';
      if (const auto* text = std::get_if<std::string>(&entry.value)) {
        appendQuoted(out, *text);
      } else {
        char digits[9];
        // Eight zero-padded lowercase digits and the terminating null fill the nine bytes exactly:
        // 26 becomes "dword:0000001a".
        std::snprintf(digits, sizeof digits, "%08x", std::get<std::uint32_t>(entry.value));
        out += "dword:";
        out += digits;
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace qorven
