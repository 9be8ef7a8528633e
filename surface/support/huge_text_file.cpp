#include "surface/support/huge_text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/registry/utf.h"
#include "surface/support/automation_error.h"
#include "surface/support/cp1252.h"
#include "surface/support/file_access.h"
#include "surface/support/rounding.h"

namespace qorven {

namespace {

const char* messageOf(std::int32_t number) {
  switch (number) {
    case HTF_VB_INVALID_PARAM: return "Invalid parameter.  Numeric Variant expected.";
    case HTF_FILE_ALREADY_OPEN: return "File already open.";
    case HTF_OPEN_FAILURE: return "Error opening file.";
    case HTF_OPEN_FILE_EXISTS: return "File already exists.";
    case HTF_OPEN_FILE_NOT_FOUND: return "File not found.";
    case HTF_SEEK_FAILURE: return "Seek Error.";
    case HTF_FILELEN_FAILURE: return "GetFileSize Error.";
    case HTF_READ_FAILURE: return "Read failure.";
    case HTF_READ_PAST_EOF: return "Attempt to read past EOF.";
    case HTF_WRITE_FAILURE: return "Write failure.";
    case HTF_WRONG_ACCESS_READ: return "Can't read file opened for writing.";
    case HTF_WRONG_ACCESS_REWIND: return "Can't rewind file opened for writing.";
    case HTF_WRONG_ACCESS_WRITE: return "Can't write file opened for reading.";
    case HTF_FILE_ALREADY_CLOSED: return "File must be open for this operation.";
    case HTF_INVALID_BUFFERSIZE: return "OpenFile BufferSize must be > 0.";
    default: return "Unknown error.";
  }
}

// Raises the error; a non-zero systemError adds the system's details.
[[noreturn]] void throwError(std::int32_t number, int systemError = 0) {
  std::string description = messageOf(number);
  if (systemError != 0) {
    char text[256];
    description += "\r\nError " + std::to_string(systemError) + "\r\n" + strerror_r(systemError, text, sizeof text);
  }
  throw AutomationError(number, std::move(description), "HugeTextFile");
}

std::int32_t defaultCreation(std::int32_t access) {
  switch (access) {
    case HTF_ACCESS_READ: return HTF_OPEN_EXISTING;
    case HTF_ACCESS_WRITE: return HTF_CREATE_ALWAYS;
    case HTF_ACCESS_APPEND: return HTF_OPEN_ALWAYS;
    default: return HTF_CREATE_DEFAULT;
  }
}

// Creates the file, or opens it with `existingFlags` when it is already there (and
// says so in `existed`). Retries when the file vanishes between the two attempts.
int openOrCreate(const char* path, int flags, int existingFlags, bool& existed) {
  for (;;) {
    const int fd = open(path, flags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
    const int existing = open(path, flags | existingFlags);
    if (existing >= 0) existed = true;
    if (existing >= 0 || errno != ENOENT) return existing;
  }
}

// Opens the file as the creation disposition asks; -1 with errno on failure.
int openWithDisposition(const std::string& path, bool reading, std::int32_t creation, std::int32_t sharing,
                        bool& existed) {
  constexpr std::int32_t knownSharing = HTF_SHARE_READ | HTF_SHARE_WRITE | HTF_SHARE_DELETE;
  if ((sharing & ~knownSharing) != 0) {
    errno = EINVAL;
    return -1;
  }
  const int flags = (reading ? O_RDONLY : O_WRONLY) | O_CLOEXEC;
  const char* name = path.c_str();
  int fd = -1;
  switch (creation) {
    case HTF_CREATE_NEW: fd = open(name, flags | O_CREAT | O_EXCL, 0666); break;
    case HTF_CREATE_ALWAYS: fd = openOrCreate(name, flags, O_TRUNC, existed); break;
    case HTF_OPEN_EXISTING: fd = open(name, flags); break;
    case HTF_OPEN_ALWAYS: fd = openOrCreate(name, flags, 0, existed); break;
    case HTF_TRUNCATE_EXISTING:
      if (reading) {
        errno = EINVAL;
        return -1;
      }
      fd = open(name, flags | O_TRUNC);
      break;
    default: errno = EINVAL; return -1;
  }
  if (fd < 0) return -1;
  // Opening a folder for reading succeeds on Linux; it is no text file.
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    errno = EISDIR;
    return -1;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

// The line count that SkipLines takes from a number.
std::int64_t lineCountOf(double value) {
  if (!(value > 0)) return 0;
  if (value >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  return RoundToInt64(value);
}

}  // namespace

HugeTextFile::~HugeTextFile() { closeQuietly(); }

// ---------------------------------------------------------------------------
// State and errors
// ---------------------------------------------------------------------------

std::size_t HugeTextFile::extent() const {
  return (access_ == HTF_ACCESS_READ ? bytesInBuffer_ : bufferBytes_) / unitBytes();
}

void HugeTextFile::checkOpen() const {
  if (fd_ == -1) throwError(HTF_FILE_ALREADY_CLOSED);
}

void HugeTextFile::raiseError(std::int32_t number, int systemError) {
  closeQuietly();
  throwError(number, systemError);
}

void HugeTextFile::closeQuietly() noexcept {
  if (fd_ == -1) return;
  if (access_ != HTF_ACCESS_READ) {
    writeBytes(buffer_.data(), pendingBytes_);
    fsync(fd_);
  }
  close(fd_);
  resetClosed();
}

void HugeTextFile::resetClosed() {
  fd_ = -1;
  fileName_.clear();
  std::vector<char>().swap(buffer_);
  bytesInBuffer_ = 0;
  bufferPos_ = 1;
  pendingBytes_ = 0;
  sizeBeforePart_.reset();
  partError_ = 0;
  atEof_ = false;
  linesCounted_ = 0;
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

bool HugeTextFile::Eof() const {
  checkOpen();
  return atEof_;
}

std::int32_t HugeTextFile::FileHandle() const {
  checkOpen();
  return fd_;
}

Variant HugeTextFile::FileLen() {
  checkOpen();
  if (sizeBeforePart_) return Variant::Decimal(static_cast<double>(*sizeBeforePart_));
  struct stat info {};
  if (fstat(fd_, &info) != 0) raiseError(HTF_FILELEN_FAILURE, errno);
  return Variant::Decimal(static_cast<double>(info.st_size));
}

const std::string& HugeTextFile::FileName() const {
  checkOpen();
  return fileName_;
}

Variant HugeTextFile::LineCount() const {
  checkOpen();
  return Variant::Decimal(static_cast<double>(linesCounted_));
}

// ---------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------

bool HugeTextFile::OpenFile(std::string FileName, std::int32_t Access, std::int32_t Creation, std::int32_t Sharing,
                            std::int32_t BufferSize, bool LfNewLine, bool Unicode, bool WriteBOM) {
  if (fd_ != -1) raiseError(HTF_FILE_ALREADY_OPEN);
  // A size of 1 would leave a buffer of no bytes at all once made even.
  if (BufferSize < 2) throwError(HTF_INVALID_BUFFERSIZE);
  if (Creation == HTF_CREATE_DEFAULT) Creation = defaultCreation(Access);

  const bool reading = Access == HTF_ACCESS_READ;
  bool existed = false;
  const int fd = openWithDisposition(NormalizePath(FileName), reading, Creation, Sharing, existed);
  if (fd < 0) {
    if (errno == ENOENT) throwError(HTF_OPEN_FILE_NOT_FOUND);
    if (errno == EEXIST) throwError(HTF_OPEN_FILE_EXISTS);
    throwError(HTF_OPEN_FAILURE, errno);
  }
  fd_ = fd;
  access_ = Access;
  if (Access == HTF_ACCESS_APPEND && lseek(fd_, 0, SEEK_END) < 0) raiseError(HTF_SEEK_FAILURE, errno);

  fileName_ = std::move(FileName);
  unicode_ = Unicode;
  lfNewLine_ = LfNewLine;
  bufferBytes_ = static_cast<std::size_t>(BufferSize / 2 * 2);
  buffer_.assign(std::min(bufferBytes_, kMaxBufferMemory), 0);
  atEof_ = false;
  linesCounted_ = 0;
  bufferPos_ = 1;
  if (reading) {
    fillBuffer();
    if (unicode_ && bytesInBuffer_ >= 2 && buffer_[0] == '\xFF' && buffer_[1] == '\xFE') {
      bufferPos_ = 2;
      // A mark that ends the buffer: what follows it, or the end of the file.
      if (bufferPos_ > extent()) fillBuffer();
    }
  } else {
    bytesInBuffer_ = bufferBytes_;
    // The mark belongs at the start of the file only: appending to text that is
    // already there must not put a stray U+FEFF in its middle.
    if (unicode_ && WriteBOM && lseek(fd_, 0, SEEK_CUR) == 0) {
      appendToBuffer("\xFF\xFE", 2);
      bufferPos_ = 2;
    }
  }
  return existed;
}

void HugeTextFile::CloseFile() {
  checkOpen();
  const bool writing = access_ != HTF_ACCESS_READ;
  if (writing) {
    flushBuffer();
    // Folders of some kinds (and special files) cannot be synced; that loses nothing.
    if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) raiseError(HTF_WRITE_FAILURE, errno);
  }
  const int fd = fd_;
  resetClosed();
  if (close(fd) != 0 && writing && errno != EINTR) throwError(HTF_WRITE_FAILURE, errno);
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

void HugeTextFile::fillBuffer() {
  bufferPos_ = 1;
  if (atEof_) return;
  // Fill the whole block unless the file ends first, so that a UTF-16 character
  // never straddles two fills in the middle of the file. Lines are cut the same
  // whatever the block's size, so a block of the buffer's memory reads as one of
  // BufferSize would.
  std::size_t got = 0;
  while (got < buffer_.size()) {
    const ssize_t count = read(fd_, buffer_.data() + got, buffer_.size() - got);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) raiseError(HTF_READ_FAILURE, errno);
    if (count == 0) break;
    got += static_cast<std::size_t>(count);
  }
  bytesInBuffer_ = got;
  // The file ends within this fill: a UTF-16 file's odd last byte is no character, so
  // a fill of that byte alone is the end as much as a fill of nothing.
  if (got < unitBytes()) atEof_ = true;
}

std::size_t HugeTextFile::findLineFeed() const {
  const std::size_t last = extent();
  if (bufferPos_ > last) return 0;
  if (!unicode_) {
    const void* found = std::memchr(buffer_.data() + bufferPos_ - 1, '\n', last - bufferPos_ + 1);
    return found == nullptr ? 0 : static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data()) + 1;
  }
  for (std::size_t p = bufferPos_; p <= last; ++p) {
    if (buffer_[2 * p - 2] == '\n' && buffer_[2 * p - 1] == '\0') return p;
  }
  return 0;
}

std::string HugeTextFile::ReadLine() {
  checkOpen();
  if (access_ != HTF_ACCESS_READ) raiseError(HTF_WRONG_ACCESS_READ);
  if (atEof_) raiseError(HTF_READ_PAST_EOF);

  // The line's bytes as the file holds them; converted whole at the end, so a
  // character split between two fills is joined first.
  const std::size_t unit = unitBytes();
  std::string line;
  for (;;) {
    const std::size_t lineFeed = findLineFeed();
    const std::size_t end = lineFeed != 0 ? lineFeed : extent() + 1;
    line.append(buffer_.data() + (bufferPos_ - 1) * unit, (end - bufferPos_) * unit);
    if (lineFeed != 0) {
      const std::string_view carriageReturn = unicode_ ? std::string_view("\r\0", 2) : std::string_view("\r");
      if (line.ends_with(carriageReturn)) line.resize(line.size() - unit);
      bufferPos_ = lineFeed + 1;
      if (bufferPos_ > extent()) fillBuffer();
      break;
    }
    fillBuffer();
    if (atEof_) break;
  }
  ++linesCounted_;
  if (!unicode_) return Cp1252ToUtf8(line);
  std::u16string units(line.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(line[2 * i]) |
                                     (static_cast<unsigned char>(line[2 * i + 1]) << 8));
  }
  return Utf16ToUtf8(units);
}

void HugeTextFile::Rewind() {
  checkOpen();
  if (access_ != HTF_ACCESS_READ) raiseError(HTF_WRONG_ACCESS_REWIND);
  if (lseek(fd_, 0, SEEK_SET) < 0) raiseError(HTF_SEEK_FAILURE, errno);
  linesCounted_ = 0;
  atEof_ = false;
  fillBuffer();
}

void HugeTextFile::SkipLines(Variant LinesToSkip) {
  checkOpen();
  if (access_ != HTF_ACCESS_READ) raiseError(HTF_WRONG_ACCESS_READ);
  switch (LinesToSkip.Type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Decimal: break;
    default: raiseError(HTF_VB_INVALID_PARAM);
  }
  for (std::int64_t count = lineCountOf(LinesToSkip.ToDouble()); count >= 1 && !atEof_; --count) {
    for (;;) {
      const std::size_t lineFeed = findLineFeed();
      if (lineFeed != 0) {
        bufferPos_ = lineFeed + 1;
        if (bufferPos_ > extent()) fillBuffer();
        break;
      }
      fillBuffer();
      if (atEof_) break;
    }
    ++linesCounted_;
  }
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

bool HugeTextFile::writeBytes(const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(fd_, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

// A buffer larger than its memory writes its parts to the file as they fill, but
// keeps up what the whole buffer shows: FileLen counts none of them, and a failure
// is raised only where the whole buffer would have been written.
void HugeTextFile::appendToBuffer(const char* bytes, std::size_t count) {
  while (count > 0) {
    if (pendingBytes_ == buffer_.size()) {
      if (!sizeBeforePart_) {
        struct stat info {};
        if (fstat(fd_, &info) != 0) partError_ = errno;
        sizeBeforePart_ = info.st_size;
      }
      if (partError_ == 0 && !writeBytes(buffer_.data(), pendingBytes_)) partError_ = errno;
      pendingBytes_ = 0;
    }
    const std::size_t taken = std::min(count, buffer_.size() - pendingBytes_);
    std::memcpy(buffer_.data() + pendingBytes_, bytes, taken);
    pendingBytes_ += taken;
    bytes += taken;
    count -= taken;
  }
}

void HugeTextFile::flushBuffer() {
  const std::size_t count = pendingBytes_;
  const int partError = partError_;
  // What could not be written is dropped, so the close that the error makes does
  // not write it a second time.
  bufferPos_ = 1;
  pendingBytes_ = 0;
  sizeBeforePart_.reset();
  partError_ = 0;
  if (partError != 0) raiseError(HTF_WRITE_FAILURE, partError);
  if (!writeBytes(buffer_.data(), count)) raiseError(HTF_WRITE_FAILURE, errno);
}

void HugeTextFile::WriteLine(const std::string& Line) {
  checkOpen();
  if (access_ == HTF_ACCESS_READ) raiseError(HTF_WRONG_ACCESS_WRITE);

  std::string bytes;
  if (unicode_) {
    const std::u16string units = Utf8ToUtf16(Line);
    bytes.reserve(2 * units.size() + 4);
    for (const char16_t u : units) {
      bytes += static_cast<char>(u & 0xFF);
      bytes += static_cast<char>(u >> 8);
    }
    bytes.append(lfNewLine_ ? std::string_view("\n\0", 2) : std::string_view("\r\0\n\0", 4));
  } else {
    bytes = Utf8ToCp1252(Line);
    bytes += lfNewLine_ ? "\n" : "\r\n";
  }
  const std::size_t unit = unitBytes();
  const std::size_t units = bytes.size() / unit;
  const std::size_t length = units - (lfNewLine_ ? 1 : 2);
  // The test keeps room for CR LF even when lines end in LF alone.
  if (bufferPos_ + length + 2 > extent()) flushBuffer();
  if (bufferPos_ - 1 + units > extent()) {
    if (!writeBytes(bytes.data(), bytes.size())) raiseError(HTF_WRITE_FAILURE, errno);
  } else {
    appendToBuffer(bytes.data(), bytes.size());
    bufferPos_ += units;
  }
  ++linesCounted_;
}

}  // namespace qorven
