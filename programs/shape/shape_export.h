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
  InputIsOutput,    // the outline text is one of the files the export writes
  Outline,          // the outline text gives no outline (see OutlineFault)
  ShapefileSet,     // the shapefile set cannot be written in the output folder
  Archive,          // the ZIP archive cannot be written or read back
};

struct ExportResult {
  ExportFault fault = ExportFault::None;
  OutlineReading reading;  // the outline's reading, for an Outline fault
  std::string path;        // the file or folder a fault concerns
  std::string zipPath;     // the archive written
  std::string keptPath;    // where the shapefile set is kept, for an Archive fault
};

// Turns the outline text at input into the polygon shapefile set of output ("\"
// and "/" both separate folders; base B = output without the extension of its
// file name), B.shp, B.shx, B.dbf and B.prj, and zips them into B.zip; the input is
// then deleted. The set is written in a folder of the run's own beside the output
// (a temporary one, temporary_folder.h) and removed from there once zipped, so that
// the run removes or replaces only what it wrote: files of the set's names that were
// there before stay as they were. Before it writes, the run removes what killed runs
// left beside the output: temporary files (RemoveTemporaryLeftovers) and staging
// folders that hold only files of a set (RemoveTemporaryFolderLeftovers). A failure
// before the archive leaves nothing written. A failed archive keeps the set beside
// the output under the first base among B, B-2, B-3 ... up to B-100 whose four names
// are all free (when none is, in the run's folder, renamed to the set-aside form that
// no sweep takes), and names its .shp in keptPath. An input that is one of the five
// files B.shp, B.shx, B.dbf, B.prj and B.zip is refused. The input is deleted only
// once the archive has been read back complete.
ExportResult ExportShape(const std::string& input, const std::string& output);

// The program: exports, then opens the archive's folder through the desktop, or
// shows "Error en la exportación." and why. texts is the program's message list
// (its texts explain the faults); a text the list lacks is given in Spanish. Returns
// the exit status: 0 when the archive was written, else 1.
int ShapeMain(const std::vector<std::string>& arguments, const MessageList& texts);

}  // namespace qorven
