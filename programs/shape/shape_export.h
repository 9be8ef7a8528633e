#pragma once

#include <string>
#include <vector>

#include "programs/common/message_list.h"
#include "programs/shape/outline_text.h"

namespace qorven {

// The title of the shapefile exporter's messages.
constexpr const char* kShapeTitle = "CR-SIRGAS_CRTM05";

// The two paths of the command line: the outline text and the output shapefile.
// Two arguments give them, trimmed of blanks. Arguments that hold double quotes
// are joined with single blanks and cut at every double quote: the second piece,
// trimmed, is the outline and the fourth the output. Anything else gives none.
struct ShapeArguments {
  std::string input;
  std::string output;
  bool valid = false;
};
ShapeArguments ReadShapeArguments(const std::vector<std::string>& arguments);

// Why an export failed, beside the faults of the outline text.
enum class ExportFault {
  None,
  Arguments,        // no two paths on the command line, or an empty one
  UnsafePath,       // a path with a ".." component
  InputUnreadable,  // the outline text cannot be read
  Outline,          // the outline text gives no outline (see OutlineFault)
  ShapefileSet,     // the shapefile set cannot be written in the output folder
  Archive,          // the ZIP archive cannot be written or read back
};

struct ExportResult {
  ExportFault fault = ExportFault::None;
  OutlineReading reading;  // the outline's reading, for an Outline fault
  std::string path;        // the file or folder a fault concerns
  std::string zipPath;     // the archive written
};

// Turns the outline text at input into the polygon shapefile set of output ("\"
// and "/" both separate folders; base B = output without the extension of its
// file name), B.shp, B.shx, B.dbf and B.prj, zips them into B.zip, then deletes
// the four files and the input. A failure before the archive leaves nothing
// written; a failed archive keeps the shapefile set. The input is deleted only
// once the archive has been read back complete.
ExportResult ExportShape(const std::string& input, const std::string& output);

// The program: exports, then opens the archive's folder through the desktop, or
// shows "Error en la exportación." and why. texts is the program's message list
// (its texts explain the faults; a missing text shows as empty). Returns the exit
// status: 0 when the archive was written, else 1.
int ShapeMain(const std::vector<std::string>& arguments, const MessageList& texts);

}  // namespace qorven
