#include "programs/shape/shape_export.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/registry/temporary_file.h"
#include "platform/registry/temporary_folder.h"
#include "platform/registry/temporary_name.h"
#include "platform/ui/desktop.h"
#include "programs/common/command_line.h"
#include "programs/shape/shapefile_set.h"
#include "programs/shape/zip_archive.h"
#include "surface/support/cp1252.h"

namespace qorven {

namespace {

std::string withSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool hasParentStep(const std::string& path) {
  for (const std::string& part : SplitFields(path, '/')) {
    if (part == "..") return true;
  }
  return false;
}

// The output without the extension of its file name; a dot in a folder's name is
// no extension.
std::string baseOf(const std::string& output) {
  const std::size_t slash = output.find_last_of('/');
  const std::size_t dot = output.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return output;
  return output.substr(0, dot);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr const char* kSetExtensions[] = {".shp", ".dbf", ".shx", ".prj"};

bool isOneOfTheOutputs(const std::string& input, const std::string& base) {
  std::error_code error;
  for (const char* extension : kSetExtensions) {
    if (std::filesystem::equivalent(input, base + extension, error)) return true;
  }
  return std::filesystem::equivalent(input, base + ".zip", error);
}

// Renames from to to unless something is at to; false, with errno set, otherwise.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // File systems without the flag take a link, which never replaces either.
  if (errno != EINVAL || ::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// Whether entry is a file of the set that a run stages in its folder of that name:
// the staging folder of the entry's base name, an extension of the set.
bool isStagedFile(std::string_view folderName, std::string_view entry) {
  return std::any_of(std::begin(kSetExtensions), std::end(kSetExtensions), [&](std::string_view extension) {
    return entry.ends_with(extension) &&
           IsTemporaryNameOf(folderName, std::string(entry.substr(0, entry.size() - extension.size())));
  });
}

// A folder of the run's own beside the output (a temporary folder, locked while the
// run lasts), where the shapefile set is written until it is zipped; removed with
// what it holds at the end unless kept.
class StagingFolder {
 public:
  explicit StagingFolder(const std::string& base) : base_(base) {
    std::string made;
    descriptor_ = CreateTemporaryFolder(base, &made);
    if (descriptor_ >= 0) path_ = made;
  }
  ~StagingFolder() {
    std::error_code error;
    if (!path_.empty() && !kept_) std::filesystem::remove_all(path_, error);
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  bool Made() const { return descriptor_ >= 0; }
  // The base of the set inside the folder: the folder and the output's base name.
  std::string Base() const { return path_ + "/" + base_.substr(base_.find_last_of('/') + 1); }
  // Keeps the folder with what it holds for the user. It takes the set-aside form,
  // with the same six characters, which no sweep takes; where that name cannot be
  // had, it stays as it is.
  void Keep() {
    kept_ = true;
    constexpr std::size_t kUnique = 6;  // the characters that end both forms
    std::string aside = SetAsideTemplate(base_);
    aside.replace(aside.size() - kUnique, kUnique, path_, path_.size() - kUnique, kUnique);
    if (renameWithoutReplacing(path_, aside)) path_ = aside;
  }

 private:
  std::string base_;
  std::string path_;
  int descriptor_ = -1;
  bool kept_ = false;
};

// Moves the staged set to the first base among base, base-2 ... base-100 whose four
// names are all free, and returns that base; when none is, the set stays in the
// staging folder, which is kept, and its base there is returned.
std::string keepTheSet(StagingFolder& staging, const std::string& base) {
  constexpr int kBases = 100;
  for (int n = 1; n <= kBases; ++n) {
    const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    std::size_t moved = 0;
    while (moved < std::size(kSetExtensions) &&
           renameWithoutReplacing(staging.Base() + kSetExtensions[moved], candidate + kSetExtensions[moved])) {
      ++moved;
    }
    if (moved == std::size(kSetExtensions)) return candidate;
    const bool taken = errno == EEXIST;
    while (moved > 0) {
      --moved;
      std::rename((candidate + kSetExtensions[moved]).c_str(), (staging.Base() + kSetExtensions[moved]).c_str());
    }
    if (!taken) break;
  }
  staging.Keep();
  return staging.Base();
}

}  // namespace

ShapeArguments ReadShapeArguments(const std::vector<std::string>& arguments) {
  ShapeArguments result;
  const bool quoted = std::any_of(arguments.begin(), arguments.end(),
                                  [](const std::string& a) { return a.find('"') != std::string::npos; });
  if (quoted) {
    std::string line;
    for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + argument;
    const std::vector<std::string> pieces = SplitFields(line, '"');
    if (pieces.size() < 4) return result;
    result.input = TrimBlanks(pieces[1]);
    result.output = TrimBlanks(pieces[3]);
  } else if (arguments.size() == 2) {
    result.input = TrimBlanks(arguments[0]);
    result.output = TrimBlanks(arguments[1]);
  }
  result.valid = !result.input.empty() && !result.output.empty();
  return result;
}

ExportResult ExportShape(const std::string& inputPath, const std::string& outputPath) {
  ExportResult result;
  auto fail = [&](ExportFault fault, std::string path) {
    result.fault = fault;
    result.path = std::move(path);
    return result;
  };
  const std::string input = withSlashes(TrimBlanks(inputPath));
  const std::string output = withSlashes(TrimBlanks(outputPath));
  if (input.empty() || output.empty()) return fail(ExportFault::Arguments, {});
  if (hasParentStep(input)) return fail(ExportFault::UnsafePath, input);
  if (hasParentStep(output)) return fail(ExportFault::UnsafePath, output);

  std::error_code error;
  if (!std::filesystem::is_regular_file(input, error)) return fail(ExportFault::InputUnreadable, input);
  const std::string base = baseOf(output);
  // The archive would take the input's place, and the input's removal the archive's.
  if (isOneOfTheOutputs(input, base)) return fail(ExportFault::InputIsOutput, input);
  std::ifstream file(input, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.is_open() || file.bad()) return fail(ExportFault::InputUnreadable, input);
  result.reading = ReadOutline(Cp1252ToUtf8(bytes));
  if (result.reading.fault != OutlineFault::None) return fail(ExportFault::Outline, input);

  // What killed runs left beside the output goes first: the archive's temporary
  // files and the staging folders.
  RemoveTemporaryLeftovers(folderOf(base));
  RemoveTemporaryFolderLeftovers(folderOf(base), isStagedFile);
  StagingFolder staging(base);
  const std::string staged = staging.Base();
  if (!staging.Made() || !WriteShapefileSet(staged, result.reading.outline)) {
    return fail(ExportFault::ShapefileSet, folderOf(base));
  }
  std::vector<std::string> members;
  for (const char* extension : kSetExtensions) members.push_back(staged + extension);
  result.zipPath = base + ".zip";
  if (!WriteZipArchive(result.zipPath, members)) {
    result.keptPath = keepTheSet(staging, base) + ".shp";
    return fail(ExportFault::Archive, result.zipPath);
  }
  std::remove(input.c_str());
  return result;
}

namespace {

// The texts that explain the faults, as the Spanish installation writes them, for a
// store that holds none.
constexpr const char* kDefaultTexts[] = {
    "La línea de comandos debe indicar el texto del contorno y el shapefile de salida, cada uno entre comillas.",
    "Una ruta no puede contener \"..\":",
    "No se pudo leer el texto del contorno:",
    "La primera línea del texto del contorno no tiene delimitador (coma, punto y coma, tabulador o espacio).",
    "La primera línea del texto del contorno tiene menos de tres campos.",
    "El texto del contorno no puede ser uno de los archivos que escribe la exportación:",
    "La línea que sigue a una línea ARCO no tiene punto final: línea",
    "El contorno tiene menos de tres vértices.",
    "No se pudo escribir el shapefile en la carpeta",
    "No se pudo escribir el archivo ZIP:",
    "Un número excede el rango de los números: línea",
    "El texto del contorno se conserva y el shapefile queda en:",
};

std::string text(const MessageList& texts, int n) {
  const std::string stored = n <= texts.Count() ? texts.Text(n) : std::string();
  return stored.empty() ? kDefaultTexts[n - 1] : stored;
}

// Text n of the list and the place it concerns.
std::string reason(const MessageList& texts, const ExportResult& result) {
  switch (result.fault) {
    case ExportFault::None: return {};
    case ExportFault::Arguments: return text(texts, 1);
    case ExportFault::UnsafePath: return text(texts, 2) + " " + result.path;
    case ExportFault::InputUnreadable: return text(texts, 3) + " " + result.path;
    case ExportFault::InputIsOutput: return text(texts, 6) + " " + result.path;
    case ExportFault::ShapefileSet: return text(texts, 9) + " " + result.path;
    case ExportFault::Archive:
      return text(texts, 10) + " " + result.path + "\n" + text(texts, 12) + " " + result.keptPath;
    case ExportFault::Outline: break;
  }
  const int line = result.reading.line;
  switch (result.reading.fault) {
    case OutlineFault::NoDelimiter: return text(texts, 4);
    case OutlineFault::ShortHeader: return text(texts, 5);
    case OutlineFault::BadArc: return text(texts, 7) + " " + std::to_string(line);
    case OutlineFault::BadNumber: return text(texts, 11) + " " + std::to_string(line);
    case OutlineFault::TooFewVertices: return text(texts, 8);
    case OutlineFault::None: break;
  }
  return {};
}

}  // namespace

int ShapeMain(const std::vector<std::string>& arguments, const MessageList& texts) {
  const ShapeArguments paths = ReadShapeArguments(arguments);
  ExportResult result;
  if (paths.valid) {
    result = ExportShape(paths.input, paths.output);
  } else {
    result.fault = ExportFault::Arguments;
  }
  if (result.fault != ExportFault::None) {
    CurrentDesktop().MessageBox("Error en la exportación.\n\n" + reason(texts, result), vbOKOnly, kShapeTitle);
    return 1;
  }
  CurrentDesktop().OpenFolder(folderOf(result.zipPath));
  return 0;
}

}  // namespace qorven
