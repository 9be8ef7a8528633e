// Reads an arbitrary answer of an FTP server as the updater does: as an MLSD listing,
// as an MLST answer, as a Unix LIST listing and as a time of MLSD's modify fact. Every entry must keep
// permission bits within 7777 octal and a name that holds no line feed; a time read
// must be the UTC time its digits give. Nothing may crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "programs/update/ftp_listing.h"

namespace {

void checkEntries(const std::vector<qorven::RemoteEntry>& entries) {
  for (const qorven::RemoteEntry& entry : entries) {
    if (entry.mode && *entry.mode > 07777u) __builtin_trap();
    if (entry.name.find('\n') != std::string::npos) __builtin_trap();
    // A name that may become a local one stays in its folder.
    if (qorven::IsSafeRemoteName(entry.name) &&
        (entry.name == ".." || entry.name.find('/') != std::string::npos)) {
      __builtin_trap();
    }
  }
}

int digits(std::string_view text, std::size_t at, std::size_t length) {
  int value = 0;
  for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkEntries(qorven::ParseMlsd(text));
  checkEntries(qorven::ParseUnixList(text));
  if (const auto unique = qorven::ParseMlstUnique(text); unique && unique->empty()) __builtin_trap();

  if (const auto time = qorven::ParseFtpTime(text)) {
    std::tm fields{};
    if (gmtime_r(&*time, &fields) == nullptr) __builtin_trap();
    // A leap second reads as the next minute's first second.
    if (digits(text, 12, 2) != 60 &&
        (fields.tm_year + 1900 != digits(text, 0, 4) || fields.tm_mon + 1 != digits(text, 4, 2) ||
         fields.tm_mday != digits(text, 6, 2) || fields.tm_hour != digits(text, 8, 2) ||
         fields.tm_min != digits(text, 10, 2) || fields.tm_sec != digits(text, 12, 2))) {
      __builtin_trap();
    }
  }
  return 0;
}
