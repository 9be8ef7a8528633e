/*
 * Tests the listing readers on fixed texts. These cover MLSD and Unix LIST lines of the handled
 * forms and of forms left out, the unique fact of MLST answers, times that must name whole
 * existing dates, and which remote names may become local ones.
 */
#include "programs/update/ftp_listing.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace qorven {
namespace {

using Type = RemoteEntry::Type;

TEST(FtpListing, MlsdEntriesWithTheirFacts) {
  // Fact names match regardless of case, as in UNIX.mode and Type=dir, and a line may end in CR LF
  // or in LF alone.
  const std::vector<RemoteEntry> entries = ParseMlsd(
      "type=cdir;modify=20240101000000; .\r\n"
      "type=pdir;modify=20240101000000; ..\r\n"
      "type=dir;modify=20240101000000; .\r\n"  // as some servers give them
      "type=dir;modify=20240101000000; ..\r\n"
      "type=file;size=12;modify=20240131120005;UNIX.mode=0755;unique=803g1a; qvn_update\r\n"
      "type=file;size=1;modify=20240131120005.123;unix.mode=0o750; tool\r\n"
      "type=file;size=1;unix.mode=0o9; bad mode\r\n"
      "Type=dir;modify=20240131120000; help files\r\n"
      "type=OS.unix=symlink;size=4; link\n"
      "type=file;size=3;modify=2024; bad time\n"
      "no facts here\n"
      "size=3;modify=20240131120005; no type\n"
      " no facts at all\n"
      "\r\n");
  // Of the fourteen lines, six are left out: the four self and parent lines, the line with no
  // blank before its name, and the empty line.
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[0].name, "qvn_update");
  EXPECT_EQ(entries[0].type, Type::File);
  EXPECT_EQ(entries[0].size, 12u);
  // 1706702405 is 2024-01-31 12:00:05 UTC: 19753 days times 86400 gives 1706659200, plus 43205 s.
  EXPECT_EQ(entries[0].modified, 1706702405);
  EXPECT_EQ(entries[0].mode, 0755u);
  EXPECT_EQ(entries[0].unique, "803g1a");
  EXPECT_EQ(entries[1].name, "tool");
  EXPECT_FALSE(entries[1].unique.has_value());
  EXPECT_EQ(entries[1].modified, 1706702405);
  EXPECT_EQ(entries[1].mode, 0750u);
  // "0o9" is no octal number, so the mode stays unset but the entry is kept.
  EXPECT_FALSE(entries[2].mode.has_value());
  EXPECT_EQ(entries[3].name, "help files");
  EXPECT_EQ(entries[3].type, Type::Folder);
  EXPECT_EQ(entries[4].type, Type::Link);
  EXPECT_EQ(entries[5].name, "bad time");
  EXPECT_FALSE(entries[5].modified.has_value());
  EXPECT_EQ(entries[6].name, "no type");
  EXPECT_EQ(entries[6].type, Type::Other);
  // A line starting with the blank has no facts; its name is the rest of the line, and its type is
  // Other.
  EXPECT_EQ(entries[7].name, "no facts at all");
  EXPECT_EQ(entries[7].type, Type::Other);
}

TEST(FtpListing, MlstAnswerTellsTheUniqueFactOfWhatItDescribes) {
  EXPECT_EQ(ParseMlstUnique("250-Listing \"/\":\r\n type=cdir;unique=fe00g2; /\r\n250 End MLST.\r\n"), "fe00g2");
  EXPECT_EQ(ParseMlstUnique("250-Listing /\r\n type=dir;size=4096; /\r\n250 End MLST.\r\n"), std::nullopt);
  // Facts on a line that does not begin with a blank, like this greeting, are not taken.
  EXPECT_EQ(ParseMlstUnique("220-type=dir;unique=1; not facts\r\n Welcome\r\n220 ready\r\n"), std::nullopt);
}

TEST(FtpListing, UnixListEntries) {
  const std::vector<RemoteEntry> entries = ParseUnixList(
      "total 12\r\n"
      "drwxr-xr-x   3 owner group     4096 Jan 31 12:00 .\r\n"
      "drwxr-xr-x   9 owner group     4096 Jan 31 12:00 ..\r\n"
      "-rw-r--r--   1 owner group     1234 Jan 31 12:00 read me.txt\r\n"
      "drwxr-xr-x   2 owner group     4096 Jan 31  2023 palettes\r\n"
      "lrwxrwxrwx   1 owner group        4 Jan 31 12:00 up -> ../..\r\n"
      "crw-rw-rw-   1 owner group   1,   3 Jan 31 12:00 null\r\n"
      "-rwsr-x--T+  1 owner group        1 Jan 31 12:00 set-id\r\n"
      "-rwqr-xr-x   1 owner group        1 Jan 31 12:00 odd letter\r\n");
  // Of the nine lines, "total", "." and ".." are left out, while the device line and the line with
  // the unknown letter are kept.
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[0].name, "read me.txt");
  EXPECT_EQ(entries[0].type, Type::File);
  EXPECT_EQ(entries[0].size, 1234u);
  EXPECT_EQ(entries[0].mode, 0644u);
  EXPECT_EQ(entries[1].type, Type::Folder);
  EXPECT_EQ(entries[2].name, "up");
  EXPECT_EQ(entries[2].type, Type::Link);
  EXPECT_EQ(entries[3].type, Type::Other);
  EXPECT_EQ(entries[4].name, "set-id");
  // "s" reads as a set execute bit and "T" as a cleared one, giving rwx r-x --- (0750). The set-id
  // bits and the trailing "+" are not kept.
  EXPECT_EQ(entries[4].mode, 0750u);
  // An unknown letter in the permissions drops the mode but keeps the entry.
  EXPECT_FALSE(entries[5].mode.has_value());
}

TEST(FtpListing, TimesAreWholeDatesThatExist) {
  // The leap second rolls over to 2025-01-01 00:00:00 UTC. 2100 is no leap year, being divisible
  // by 100 but not by 400. Exactly fourteen digits are needed, and a fraction needs at least one
  // digit with nothing after it.
  const std::pair<const char*, std::optional<std::time_t>> cases[] = {
      {"20240131120005", 1706702405},
      {"20240131120005.5", 1706702405},
      {"20240229000000", 1709164800},  // a leap year
      {"20241231235960", 1735689600},  // a leap second
      {"20240231120000", std::nullopt},
      {"20230229000000", std::nullopt},
      {"21000229000000", std::nullopt},
      {"20240431000000", std::nullopt},
      {"20241301000000", std::nullopt},
      {"20240131240000", std::nullopt},
      {"2024013112000099junk", std::nullopt},
      {"20240131120005.", std::nullopt},
      {"20240131120005.5x", std::nullopt},
      {"2024013112000", std::nullopt},
      {"+2024013112000", std::nullopt},
      {"2024-1-31120005", std::nullopt},
  };
  for (const auto& [text, time] : cases) EXPECT_EQ(ParseFtpTime(text), time) << text;
}

TEST(FtpListing, OnlyPlainNamesAreSafe) {
  // Dots are refused only as the whole name, so "..x" and "a..b" pass, and so do non-ASCII
  // letters.
  for (const char* name : {"qvn_update", "help files", "..x", "a..b", "ñandú.txt"}) {
    EXPECT_TRUE(IsSafeRemoteName(name)) << name;
  }
  // A backslash is refused like a slash. Tab and DEL are refused as control characters.
  for (const char* name : {"", ".", "..", "../x", "/etc/passwd", "a/b", "..\\x", "C:\\x", "tab\tname", "del\x7F"}) {
    EXPECT_FALSE(IsSafeRemoteName(name)) << name;
  }
}

}  // namespace
}  // namespace qorven
