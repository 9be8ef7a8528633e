/*
 * Publishes HugeTextFile to automation clients. ClassBuilder binds each property and method name
 * to a lambda that works on the wrapped object. OpenFile declares its trailing parameters optional
 * with defaults, so a client may pass only FileName and Access. An open that can change the file
 * also registers the file's set as in use while it runs.
 */
#include <optional>

#include "platform/automation/library_classes.h"
#include "platform/automation/library_tables.h"
#include "surface/support/huge_text_file.h"

namespace qorven {

ClassInfo HugeTextFileClass() {
  using H = HugeTextFile;
  return ClassBuilder<H>("HugeTextFile")
      .Property("EOF", tBoolean, [](H& h) { return Variant(h.Eof()); })
      .Property("FileHandle", tLong, [](H& h) { return Variant(h.FileHandle()); })
      .Property("FileLen", tVariant, [](H& h) { return h.FileLen(); })
      .Property("FileName", tString, [](H& h) { return Variant(h.FileName()); })
      .Property("IsOpen", tBoolean, [](H& h) { return Variant(h.IsOpen()); })
      .Property("LineCount", tVariant, [](H& h) { return h.LineCount(); })
      .Sub("CloseFile", {}, [](H& h, CallArgs&) { h.CloseFile(); })
      .Method("OpenFile",
              {ByVal("FileName", tString), ByVal("Access", tLong),
               Optional(ByVal("Creation", tLong), std::int32_t{HTF_CREATE_DEFAULT}),
               Optional(ByVal("Sharing", tLong), std::int32_t{HTF_SHARE_NONE}),
               Optional(ByVal("BufferSize", tLong), std::int32_t{32768}), Optional(ByVal("LfNewLine", tBoolean), false),
               Optional(ByVal("Unicode", tBoolean), false), Optional(ByVal("WriteBOM", tBoolean), false)},
              tBoolean,
              [](H& h, CallArgs& a) {
                // An open that may create, truncate or write the file changes its set: it
                // waits for a call that writes the same surface's files to end.
                const bool reads = a.Long(1) == HTF_ACCESS_READ &&
                                   (a.Long(2) == HTF_CREATE_DEFAULT || a.Long(2) == HTF_OPEN_EXISTING);
                // Held only while this OpenFile call runs; the end of the lambda destroys it.
                // Constructing it may raise CallDeferred before the file is touched.
                std::optional<FileSetsInUse> writing;
                // Only read access with default or open-existing creation skips the set. For
                // example, HTF_ACCESS_READ with HTF_CREATE_ALWAYS still takes the set, since that
                // open may truncate the file.
                if (!reads) writing.emplace(FileSet::Of(a.String(0)));
                return Variant(h.OpenFile(a.String(0), a.Long(1), a.Long(2), a.Long(3), a.Long(4), a.Boolean(5),
                                          a.Boolean(6), a.Boolean(7)));
              })
      .Method("ReadLine", {}, tString, [](H& h, CallArgs&) { return Variant(h.ReadLine()); })
      .Sub("Rewind", {}, [](H& h, CallArgs&) { h.Rewind(); })
      .Sub("SkipLines", {ByVal("LinesToSkip", tVariant)}, [](H& h, CallArgs& a) { h.SkipLines(a.Value(0)); })
      .Sub("WriteLine", {RefString("Line")}, [](H& h, CallArgs& a) { h.WriteLine(a.String(0)); })
      .Build();
}

}  // namespace qorven
