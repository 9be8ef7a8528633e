#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace qorven {

// Type codes of registry values, as the Windows registry numbers them.
enum class RegistryType : std::uint32_t {
  String = 1,  // REG_SZ
  Dword = 4,   // REG_DWORD
};

// A typed value: a UTF-8 string or a 32-bit number.
using RegistryValue = std::variant<std::string, std::uint32_t>;

RegistryType TypeOf(const RegistryValue& value);

// The key path as the store keeps it: runs of backslashes collapsed into one and
// backslashes at either end dropped ("SOFTWARE\\TALMERA\X\\Y" is SOFTWARE\TALMERA\X\Y).
std::string NormalizeKeyPath(std::string_view key);

// Whether a key path can be stored: no control characters (a key is one line of
// the store's file).
bool IsValidKeyPath(std::string_view key);

// One key of the store with its values, in the order they were first set.
struct RegistryKey {
  struct Entry {
    std::string name;
    std::string foldedName;  // CaseFold(name), the name that lookups compare
    RegistryValue value;
  };
  std::string path;  // normalized, in the letter case of its first writer
  std::vector<Entry> values;
};

// The keys under HKEY_CURRENT_USER and their values. Key paths and value names
// compare without regard to case (CaseFold); key paths are normalized first.
// A key exists when it is listed or when a listed key lies below it, as creating
// a key creates its parents.
class RegistryData {
 public:
  const std::vector<RegistryKey>& Keys() const { return keys_; }

  bool HasKey(std::string_view key) const;

  // The value, or nullptr when the key or the value does not exist.
  const RegistryValue* Find(std::string_view key, std::string_view name) const;

  // Creates the key when it does not exist and sets the value. Returns false, and
  // changes nothing, when the key path is not valid.
  bool Set(std::string_view key, std::string_view name, RegistryValue value);

  // Creates the key (with no values) when it does not exist. Returns false, and
  // changes nothing, when the key path is not valid.
  bool CreateKey(std::string_view key);

  // Removes one value; returns whether it existed.
  bool Remove(std::string_view key, std::string_view name);

  // Removes a key with every key below it; returns whether it existed.
  bool RemoveKey(std::string_view key);

 private:
  RegistryKey* listedKey(std::string_view key);
  void reindex();

  std::vector<RegistryKey> keys_;
  std::unordered_map<std::string, std::size_t> index_;  // folded path -> position in keys_
};

// The outcome of reading the store's text.
struct RegistryParse {
  RegistryData data;        // every key and value before the first malformed line
  std::size_t badLine = 0;  // 1-based number of the first malformed line; 0 when all is well formed
  std::string problem;      // what is wrong with that line
};

// Reads text in the .reg syntax: a "REGEDIT4" header line, then key lines
// "[HKEY_CURRENT_USER\path]" each followed by its value lines, "name"="text" for
// strings and "name"=dword:xxxxxxxx for numbers (hexadecimal). In names and
// strings \\ is a backslash, \" a quote, \r and \n line breaks. Blank lines and
// lines beginning with ";" are ignored; CR LF and LF line ends are accepted. Empty
// text is an empty, well-formed store. Reading stops at the first malformed line; a
// key path that holds a control character (IsValidKeyPath) is malformed too.
RegistryParse ParseRegistryText(std::string_view text);

// The store's text in the syntax that ParseRegistryText reads, with LF line ends;
// ParseRegistryText(RegistryText(d)) gives back d.
std::string RegistryText(const RegistryData& data);

}  // namespace qorven
