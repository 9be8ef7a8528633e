/*
 * Builds a zip archive of the given files in a temporary file beside the destination, reopens it,
 * and checks it before renaming it over zipPath. Each entry is stored under the file's name
 * without its folder and deflated at level 6. It also carries the file's modification time as
 * local time, and the UTF-8 name flag when the name has a byte above 0x7F. ZipArchiveHolds does
 * the check: the entry count, the order, each entry's name and method, and bytes equal to the
 * file's current bytes. Any failure removes the temporary file and leaves zipPath untouched.
 */
#include "programs/shape/zip_archive.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/registry/temporary_file.h"

namespace qorven {

namespace {

constexpr int kDeflateLevel = 6;
// General purpose flag: the entry's name is UTF-8.
constexpr uLong kUtf8NameFlag = 0x800;

// With no '/', find_last_of returns npos and npos + 1 wraps to 0, giving the whole path.
std::string fileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::optional<std::string> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reading to the end sets eof and fail, which are expected, so only bad() counts as a failed
  // read.
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool isAscii(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

zip_fileinfo entryInfo(const std::string& path) {
  zip_fileinfo info{};
  struct stat status {};
  std::tm local{};
  // If stat or localtime_r fails, the entry's date stays all zero. The month is copied as
  // localtime gives it, and only the year is turned into a full year.
  if (::stat(path.c_str(), &status) == 0 && ::localtime_r(&status.st_mtime, &local) != nullptr) {
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  }
  return info;
}

bool addEntry(zipFile archive, const std::string& path) {
  const std::optional<std::string> bytes = readBytes(path);
  if (!bytes) return false;
  const std::string name = fileName(path);
  const zip_fileinfo info = entryInfo(path);
  // -MAX_WBITS asks for raw deflate data without a zlib header, which is the form zip entries
  // hold; no extra field or comment is written.
  if (zipOpenNewFileInZip4_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              kDeflateLevel, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                              isAscii(name) ? 0 : kUtf8NameFlag, 0) != ZIP_OK) {
    return false;
  }
  // An empty file skips the write call, and its entry is just opened and closed.
  const bool written = bytes->empty() || zipWriteInFileInZip(archive, bytes->data(),
                                                             static_cast<unsigned>(bytes->size())) == ZIP_OK;
  // The entry is closed even after a failed write, and both steps must succeed.
  return zipCloseFileInZip(archive) == ZIP_OK && written;
}

bool writeArchive(const std::string& path, const std::vector<std::string>& files) {
  zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (archive == nullptr) return false;
  bool written = true;
  for (const std::string& file : files) {
    // Stops at the first entry that fails, but the archive is still closed below.
    if (!(written = addEntry(archive, file))) break;
  }
  return zipClose(archive, nullptr) == ZIP_OK && written;
}

// The current entry's bytes, or nothing when it cannot be read whole or its
// checksum is wrong.
std::optional<std::string> entryBytes(unzFile archive) {
  if (unzOpenCurrentFile(archive) != UNZ_OK) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  int read = 0;
  while ((read = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(read));
  // Closing after the full read is where minizip reports a checksum mismatch.
  const bool checked = unzCloseCurrentFile(archive) == UNZ_OK;
  if (read < 0 || !checked) return std::nullopt;
  return bytes;
}

}  // namespace

bool ZipArchiveHolds(const std::string& zipPath, const std::vector<std::string>& files) {
  unzFile archive = unzOpen64(zipPath.c_str());
  if (archive == nullptr) return false;
  unz_global_info64 global{};
  // The count must match exactly, and the loop compares entries in order, so an extra, missing or
  // reordered entry fails.
  bool holds = unzGetGlobalInfo64(archive, &global) == UNZ_OK && global.number_entry == files.size();
  for (std::size_t i = 0; holds && i < files.size(); ++i) {
    holds = (i == 0 ? unzGoToFirstFile(archive) : unzGoToNextFile(archive)) == UNZ_OK;
    char name[4096];
    unz_file_info64 info{};
    holds = holds && unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
            name == fileName(files[i]) && info.compression_method == Z_DEFLATED;
    holds = holds && entryBytes(archive) == readBytes(files[i]);
  }
  unzClose(archive);
  return holds;
}

bool WriteZipArchive(const std::string& zipPath, const std::vector<std::string>& files) {
  std::string temporary;
  // Its lock holds until the file is renamed or removed, so that no write in the
  // folder takes it for a killed write's leftover; closing the descriptor releases it.
  const int descriptor = CreateTemporaryFile(zipPath, &temporary);
  if (descriptor < 0) return false;
  // The temporary file is private; the archive gets the mode of any new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(descriptor, 0666 & ~mask);
  // The order is write, then verify, then rename, so zipPath only ever receives a checked archive.
  const bool complete = writeArchive(temporary, files) && ZipArchiveHolds(temporary, files) &&
                        std::rename(temporary.c_str(), zipPath.c_str()) == 0;
  if (!complete) std::remove(temporary.c_str());
  ::close(descriptor);
  return complete;
}

}  // namespace qorven
