#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "surface/support/variant.h"

namespace qorven {

// What a file is opened for.
enum HTF_ACCESS : std::int32_t {
  HTF_ACCESS_READ = 1,    // reading; default creation HTF_OPEN_EXISTING
  HTF_ACCESS_WRITE = 2,   // writing; default creation HTF_CREATE_ALWAYS
  HTF_ACCESS_APPEND = 3,  // writing at the end; default creation HTF_OPEN_ALWAYS
};

// What opening does when the file exists or not.
enum HTF_CREATION : std::int32_t {
  HTF_CREATE_DEFAULT = 0,     // the access mode's default
  HTF_CREATE_NEW = 1,         // create; fails when the file exists
  HTF_CREATE_ALWAYS = 2,      // create, or empty the existing file
  HTF_OPEN_EXISTING = 3,      // open; fails when the file is missing
  HTF_OPEN_ALWAYS = 4,        // open, or create when missing
  HTF_TRUNCATE_EXISTING = 5,  // open and empty; fails when the file is missing
};

// What other openers of the file may do while it is open (flags, combined by
// addition). Accepted and checked for unknown bits, not enforced: see OpenFile.
enum HTF_SHARING : std::int32_t {
  HTF_SHARE_NONE = 0,
  HTF_SHARE_READ = 1,
  HTF_SHARE_WRITE = 2,
  HTF_SHARE_DELETE = 4,
};

// Numbers of the errors that HugeTextFile raises (source "HugeTextFile").
enum HTF_Errors : std::int32_t {
  HTF_VB_INVALID_PARAM = 5,
  HTF_UNKNOWN_ERROR = 45600,
  HTF_FILE_ALREADY_OPEN = 45601,
  HTF_OPEN_FAILURE = 45602,
  HTF_OPEN_FILE_EXISTS = 45603,
  HTF_OPEN_FILE_NOT_FOUND = 45604,
  HTF_SEEK_FAILURE = 45605,
  HTF_FILELEN_FAILURE = 45606,
  HTF_READ_FAILURE = 45607,
  HTF_READ_PAST_EOF = 45608,
  HTF_WRITE_FAILURE = 45609,
  HTF_WRONG_ACCESS_READ = 45610,
  HTF_WRONG_ACCESS_REWIND = 45611,
  HTF_WRONG_ACCESS_WRITE = 45612,
  HTF_FILE_ALREADY_CLOSED = 45613,
  HTF_INVALID_BUFFERSIZE = 45614,
};

// Reads or writes a text file of any size line by line through a buffer of its
// own, without loading the file. Read mode takes lines ending in LF (one CR before
// the LF is dropped; a last line without LF is a line too); write modes end each
// line with CR LF, or LF alone. Text is Windows-1252 on disk, or UTF-16
// little-endian with Unicode; in memory it is UTF-8. One open file per object.
//
// Failures raise AutomationError with an HTF_Errors number, the source
// "HugeTextFile" and the error's description; every error closes the open file
// first (in write modes that close writes what was buffered), so after any error
// the object is closed. Every member except IsOpen and OpenFile raises
// HTF_FILE_ALREADY_CLOSED when no file is open. Errors "with system details"
// append CR LF "Error " errno CR LF and the system's text for errno.
class HugeTextFile : public AutomationObject {
 public:
  HugeTextFile() = default;
  ~HugeTextFile() override;  // closes an open file as CloseFile does, raising nothing
  HugeTextFile(const HugeTextFile&) = delete;
  HugeTextFile& operator=(const HugeTextFile&) = delete;

  const char* ClassName() const override { return "HugeTextFile"; }

  // Whether a read has met the end of the file: True right after the last line.
  bool Eof() const;
  // The open file's descriptor.
  std::int32_t FileHandle() const;
  // The file's size in bytes now, as a Decimal; lines still in the write buffer are
  // not counted, also where a buffer larger than its memory has written part of them
  // to the file already. HTF_FILELEN_FAILURE (with system details) when it
  // cannot be read.
  Variant FileLen();
  const std::string& FileName() const;
  // Whether a file is open; never raises.
  bool IsOpen() const { return fd_ != -1; }
  // Lines read, skipped or written since opening or rewinding, as a Decimal.
  Variant LineCount() const;

  // Writes what is buffered, syncs the file to disk and closes it; the object is
  // then closed. HTF_WRITE_FAILURE (with system details) when the buffered lines or
  // the sync fail; the file is closed all the same.
  void CloseFile();

  // Opens FileName ("\" and "/" both separate folders). Creation 0 takes the access
  // mode's default; BufferSize is made even (odd sizes lose one byte) and must leave
  // at least 2 bytes. It is the buffer's extent, whatever its size: the longest line
  // that WriteLine buffers, and how much is written before lines count in FileLen.
  // The buffer takes at most 4 MiB of memory (kMaxBufferMemory); a larger one holds
  // the rest of its lines in the file itself, uncounted (see FileLen). Unicode
  // reads and writes UTF-16LE: reading skips a leading byte-order mark; WriteBOM
  // writes one when writing starts at the beginning of the file (appending to a file
  // with content adds none). Sharing is checked for unknown bits but not enforced:
  // Linux has no mandatory share modes, and the other party to these files, the CAD
  // host, takes no advisory locks.
  // Returns True when creation HTF_CREATE_ALWAYS or HTF_OPEN_ALWAYS found the file
  // already there, else False. Raises HTF_FILE_ALREADY_OPEN (closing the open file),
  // HTF_INVALID_BUFFERSIZE, HTF_OPEN_FILE_NOT_FOUND, HTF_OPEN_FILE_EXISTS,
  // HTF_OPEN_FAILURE (with system details; also for an unknown access or creation
  // value, unknown sharing bits and folders), HTF_SEEK_FAILURE; the object then
  // stays closed.
  bool OpenFile(std::string FileName, std::int32_t Access, std::int32_t Creation = HTF_CREATE_DEFAULT,
                std::int32_t Sharing = HTF_SHARE_NONE, std::int32_t BufferSize = 32768, bool LfNewLine = false,
                bool Unicode = false, bool WriteBOM = false);

  // The next line, without its line end. A line may span any number of buffer
  // fills. Raises HTF_WRONG_ACCESS_READ for a file open for writing,
  // HTF_READ_PAST_EOF once Eof is True, HTF_READ_FAILURE (with system details).
  std::string ReadLine();

  // Back to the start of a file open for reading; LineCount becomes 0. A leading
  // byte-order mark is not skipped again: the first line then begins with U+FEFF.
  // Raises HTF_WRONG_ACCESS_REWIND for a file open for writing, HTF_SEEK_FAILURE.
  void Rewind();

  // Skips lines without converting them: LinesToSkip rounded to a whole number,
  // halves to even (0 or less skips nothing); stops at the end of the file. Raises
  // HTF_WRONG_ACCESS_READ, and HTF_VB_INVALID_PARAM unless LinesToSkip holds an
  // Integer, Long, Single, Double, Currency or Decimal.
  void SkipLines(Variant LinesToSkip);

  // Writes Line and the line end. Lines reach the file when the buffer fills, at
  // CloseFile and at the object's end; a line too long for the buffer is written
  // straight through once the buffer is flushed. Text that Windows-1252 cannot
  // hold is written as "?" in ANSI mode. Raises HTF_WRONG_ACCESS_WRITE for a file
  // open for reading, HTF_WRITE_FAILURE (with system details).
  void WriteLine(const std::string& Line);

 private:
  // The most memory the buffer takes, whatever BufferSize a caller gives (even).
  static constexpr std::size_t kMaxBufferMemory = std::size_t{4} << 20;

  // Positions below are counted in the buffer's units: characters (2 bytes) in
  // Unicode mode, bytes in ANSI mode, 1-based.
  std::size_t unitBytes() const { return unicode_ ? 2 : 1; }
  std::size_t extent() const;  // C: the valid units (read) or the capacity (write)

  void checkOpen() const;
  // Closes the open file (as closeQuietly does), then raises the error; a non-zero
  // systemError (an errno) adds the system's details.
  [[noreturn]] void raiseError(std::int32_t number, int systemError = 0);
  // Writes what is buffered and closes the file, ignoring failures.
  void closeQuietly() noexcept;
  void resetClosed();
  void fillBuffer();
  // Adds bytes to the write buffer, writing its memory's full part out first when
  // they do not fit there.
  void appendToBuffer(const char* bytes, std::size_t count);
  void flushBuffer();
  bool writeBytes(const char* bytes, std::size_t count);
  // The position of the next LF at or after bufferPos_, or 0.
  std::size_t findLineFeed() const;

  int fd_ = -1;
  std::string fileName_;
  std::int32_t access_ = 0;
  bool unicode_ = false;
  bool lfNewLine_ = false;
  std::size_t bufferBytes_ = 0;  // BufferSize made even
  // Read: the block of the last fill. Write: the buffer's last part, after what of it
  // went to the file already (a buffer larger than the memory).
  std::vector<char> buffer_;
  std::size_t bytesInBuffer_ = 0;  // read: bytes of the last fill; write: the capacity
  std::size_t bufferPos_ = 1;      // in the whole buffer
  std::size_t pendingBytes_ = 0;   // write: the bytes in buffer_
  // Write: once part of the buffer went to the file, the file's size before it did;
  // and the errno of such a write that failed (0: none), raised at the flush.
  std::optional<std::int64_t> sizeBeforePart_;
  int partError_ = 0;
  bool atEof_ = false;
  std::int64_t linesCounted_ = 0;
};

}  // namespace qorven
