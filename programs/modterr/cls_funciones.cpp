#include "programs/modterr/cls_funciones.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/automation/automation_server.h"
#include "platform/automation/file_sets_in_use.h"
#include "platform/ui/desktop.h"
#include "programs/common/skip_failure.h"
#include "programs/common/step_refusal.h"
#include "programs/common/surface_folder.h"
#include "programs/common/tin_text.h"
#include "programs/modterr/list_result.h"
#include "programs/modterr/surface_queries.h"
#include "surface/support/automation_error.h"
#include "surface/support/file_access.h"
#include "surface/support/huge_text_file.h"
#include "surface/support/number_text.h"
#include "surface/support/rounding.h"
#include "surface/support/surface_name.h"
#include "surface/support/survey_point.h"
#include "surface/support/work_budget.h"
#include "surface/tin/contour_work.h"
#include "surface/tin/grid_lines.h"

namespace qorven {
namespace {

// A message box with the server's title; other clients' calls are served while it
// waits for the user. The method must read nothing of the model afterwards.
void ShowMessage(const std::string& text) {
  const WaitingCallsLetIn letIn;
  CurrentDesktop().MessageBox(text, vbOKOnly, "");
}

// Message mode: a failure ends the method with its description in a message box.
template <class Body>
Variant InMessageMode(Body&& body) {
  try {
    body();
  } catch (const AutomationError& e) {
    ShowMessage(e.Description());
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
  return {};
}

// Skip mode for a method whose steps all depend on the first: the result it had
// reached (`fallback`) when a step fails.
template <class Result, class Body>
Result InSkipMode(Result fallback, Body&& body) {
  try {
    return body();
  } catch (const std::exception&) {
    return fallback;
  }
}

// The file `name` + extension in folder, refusing a name that would leave the folder.
std::string FileInFolder(const std::string& folder, const std::string& name, const std::string& extension) {
  RequirePlainName(name);
  return WithTrailingSeparator(folder) + name + extension;
}

// The most nodes a grid point file is laid over: the count to which a double, the
// node counter, still counts one by one.
constexpr std::int64_t kMostNodes = std::int64_t{1} << 53;

// The longest line of the grid point file: three print forms of at most 23
// characters (a blank or "-", 15 digits with the separator and an exponent such as
// "E+308", a blank) and CR LF.
constexpr double kMostGridLineBytes = 3 * 23 + 2;

std::shared_ptr<PointList> NewList(cEnumModel model) {
  auto list = std::make_shared<PointList>();
  list->Model = model;
  return list;
}

// Appends a vertex to the polyline, when there is one, refusing a point that is not a
// survey point as vertex `what` of it ("of the boundary").
void AddPolylineVertex(const std::shared_ptr<PointList>& polyline, const std::string& what, double X, double Y,
                       double z, char decimalSeparator) {
  if (!polyline) return;
  RequireSurveyPoint(NextPointName("vertex", polyline->count) + " of " + what, X, Y, z, decimalSeparator);
  polyline->AddVertex(X, Y, z, 0);
}

// The point of a tab point file's line: its first three TAB-separated fields read in
// the user's form. A line that does not give one raises with `line` ("line 5 of
// points.txt") named: Subscript out of range (9) for fewer than three fields, Type
// mismatch (13) for a field that is no number (NaN and inf among them), Overflow (6)
// for one beyond the range of a 64-bit float.
VertexRecord TabLinePoint(const std::string& text, const std::string& line, char decimalSeparator) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0; fields.size() < 3;) {
    const std::size_t tab = text.find('\t', start);
    fields.push_back(std::string_view(text).substr(start, tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  if (fields.size() < 3) {
    Raise(errSubscriptOutOfRange,
          StandardDescription(errSubscriptOutOfRange) + ": " + line + " holds fewer than three fields");
  }
  double coordinates[3] = {};
  for (std::size_t k = 0; k < 3; ++k) {
    try {
      coordinates[k] = LocaleNumber(fields[k], decimalSeparator);
    } catch (const AutomationError& error) {
      const char* const why = error.Number() == errOverflow ? " lies beyond the range of a 64-bit float" : " is no number";
      Raise(error.Number(), error.Description() + ": " + line + ": " + "xyz"[k] + why);
    }
  }
  VertexRecord point;
  point.X = coordinates[0];
  point.Y = coordinates[1];
  point.Z = coordinates[2];
  return point;
}

}  // namespace

void WriteCommaPointFile(const std::string& path, const TriangleMesh& surface,
                         const std::function<void(std::int32_t, std::int32_t)>& afterEachLine) {
  WriteFileAtomically(path, [&](std::ostream& out) {
    const std::int32_t count = surface.PointCount;
    for (std::int32_t i = 1; i <= count; ++i) {
      double x = 0, y = 0, z = 0;
      surface.GetPoint(i, x, y, z);
      out << NumberText(x, '.') << ',' << NumberText(y, '.') << ',' << NumberText(z, '.') << "\r\n";
      if (afterEachLine) afterEachLine(i, surface.PointCount);
    }
  });
}

clsFunciones::clsFunciones(TerrainModel& model, ProgressForm& progress, char decimalSeparator)
    : model_(model), progress_(progress), separator_(decimalSeparator) {}

// ---- Model ----

Variant clsFunciones::Reset() {
  model_.Reset();
  return {};
}

void clsFunciones::Finaliza() {
  model_.Release();
  progress_.StopReporting();
}

// ---- Input points and constraint polylines ----

bool clsFunciones::getPT(double X, double Y, double z) {
  if (!model_.InputPoints) Raise(errObjectNotSet);
  RequireSurveyPoint(NextPointName("point", model_.InputPoints->count), X, Y, z, separator_);
  model_.InputPoints->AddVertex(X, Y, z, 0);
  return false;
}

Variant clsFunciones::nuevoPt() {
  model_.InputPoints = std::make_shared<PointList>();
  return {};
}

Variant clsFunciones::getBoundary(double X, double Y, double z) {
  AddPolylineVertex(model_.CurrentBoundary, "the boundary", X, Y, z, separator_);
  return {};
}

Variant clsFunciones::getBreak(double X, double Y, double z) {
  AddPolylineVertex(model_.CurrentBreakLine, "the break line", X, Y, z, separator_);
  return {};
}

Variant clsFunciones::getHole(double X, double Y, double z) {
  AddPolylineVertex(model_.CurrentHole, "the hole", X, Y, z, separator_);
  return {};
}

Variant clsFunciones::addBreak() {
  if (model_.ConstraintLines && model_.CurrentBreakLine) model_.ConstraintLines->Add(model_.CurrentBreakLine);
  model_.CurrentBreakLine = NewList(cspath);
  return {};
}

Variant clsFunciones::addBoundary() {
  if (model_.ConstraintLines && model_.CurrentBoundary) model_.ConstraintLines->Add(model_.CurrentBoundary);
  return {};
}

Variant clsFunciones::addHole() {
  if (model_.ConstraintLines && model_.CurrentHole) model_.ConstraintLines->Add(model_.CurrentHole);
  model_.CurrentHole = NewList(csHole);
  return {};
}

// ---- Surface building and files ----

// The server serves other clients' calls only where a method lets them in
// (LetWaitingCallsRun, ShowMessage): never inside a library operation, which works
// through objects that such a call could change. There each method holds its own
// reference to what it still reads, as a call may replace any member of the model.
// A method that writes or removes files holds their set (FileSetsInUse) from
// before it changes anything: a call let in that would write the same surface's
// files runs after it instead.

std::shared_ptr<TriangleMesh> clsFunciones::buildAndSave(PointList& points, const std::string& dspPath,
                                                         const std::string& name, double ladoMax) {
  Triangulator& triangulator = model_.TriangulatorInUse();
  triangulator.Initialise(points, nullptr);
  model_.CurrentSurface = std::make_shared<TriangleMesh>();
  model_.CurrentSurface = triangulator.GetTriangleMesh(ladoMax);
  const std::shared_ptr<TriangleMesh> surface = model_.Surface();
  surface->Tag = name;
  surface->SaveToBinary(dspPath);
  return surface;
}

Variant clsFunciones::creaDTM(const std::string& rutaSup, const std::string& Tag, double Radius, double ladoMax) {
  return InMessageMode([&] {
    const std::string dsp = FileInFolder(rutaSup, Tag, ".dsp");
    const std::string tin = FileInFolder(rutaSup, Tag, ".tin");
    const std::string xyz = FileInFolder(rutaSup, Tag, ".xyz");
    const FileSetsInUse writing(FileSet::Of(dsp));
    progress_.Show();
    const std::shared_ptr<PointList> points = model_.InputPoints;
    if (!points) Raise(errObjectNotSet);
    points->Decimate(Radius, false, false);
    const std::shared_ptr<TriangleMesh> surface = buildAndSave(*points, dsp, Tag, ladoMax);

    progress_.ShowLabel(progress_.Text(3));
    const std::int32_t triangles = surface->TriangleCount;
    if (triangles > 0) progress_.SetMaximum(triangles);
    progress_.SetValue(0);
    std::int32_t line = 0;
    WriteTriangleListFile(tin, *surface, true, separator_, [&] {
      ++line;
      progress_.ShowLabel("Triangle " + std::to_string(line) + " of: " + std::to_string(surface->TriangleCount));
      LetWaitingCallsRun();
    });
    WriteCommaPointFile(xyz, *surface, [&](std::int32_t point, std::int32_t count) {
      progress_.ShowLabel("Punto " + std::to_string(point) + " of: " + std::to_string(count));
      LetWaitingCallsRun();
    });
    progress_.Close();
  });
}

Variant clsFunciones::fileImp(const std::string& FileName, const std::string& rutaSup, const std::string& supName,
                              double Radius, double ladoMax, std::int16_t creatin) {
  const std::string dsp = FileInFolder(rutaSup, supName, ".dsp");
  const std::string tin = FileInFolder(rutaSup, supName, ".tin");
  const FileSetsInUse writing(FileSet::Of(dsp));
  model_.CurrentSurface = std::make_shared<TriangleMesh>();
  HugeTextFile file;
  const auto points = std::make_shared<PointList>();
  model_.InputPoints = points;
  file.OpenFile(FileName, HTF_ACCESS_READ, HTF_OPEN_EXISTING, HTF_SHARE_READ);
  while (!file.Eof()) {
    const std::string line = NextPointName("line", points->count) + " of " + FileName;
    const VertexRecord p = TabLinePoint(file.ReadLine(), line, separator_);
    RequireSurveyPoint(line, p.X, p.Y, p.Z, separator_);
    points->AddVertex(p.X, p.Y, p.Z, 0);
  }
  file.CloseFile();
  points->Decimate(Radius, false, false);
  progress_.Show();
  const std::shared_ptr<TriangleMesh> surface = buildAndSave(*points, dsp, supName, ladoMax);
  if (creatin == 1) WriteTriangleListFile(tin, *surface, true, separator_, [] { LetWaitingCallsRun(); });
  progress_.Close();
  return {};
}

Variant clsFunciones::saveDTM(const std::string& Tag, const std::string& nombre) {
  return InSkipMode(Variant(), [&] {
    RequirePlainName(Tag);
    const FileSetsInUse writing(FileSet::Of(nombre));
    const std::shared_ptr<TriangleMesh> surface = model_.Surface();
    surface->Tag = Tag;
    surface->SaveToBinary(nombre);
    return Variant();
  });
}

std::shared_ptr<TriangleMesh> clsFunciones::openDTM(const std::string& nombre) {
  model_.CurrentSurface = std::make_shared<TriangleMesh>();
  const std::shared_ptr<TriangleMesh> surface = model_.CurrentSurface;
  surface->LoadFromBinary(nombre);
  return surface;
}

void clsFunciones::generaTin(const std::string& ruta) {
  (void)SkipFailure([&] {
    const std::shared_ptr<TriangleMesh> surface = model_.Surface();
    const std::string tin = FileInFolder(ruta, surface->Tag.ToText(), ".tin");
    const FileSetsInUse writing(FileSet::Of(tin));
    WriteTriangleListFile(tin, *surface, false, separator_, [] { LetWaitingCallsRun(); });
  });
}

void clsFunciones::killTin(const std::string& file) {
  const std::string path = NormalizePath(file);
  const bool wildcards = path.find_first_of("*?", path.rfind('/') + 1) != std::string::npos;
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  const FileSetsInUse removing(wildcards ? FileSet::Folder(folder) : FileSet::Of(path));
  std::vector<std::string> targets;
  if (wildcards) {
    const FileNameList names = ListFiles(path);
    for (std::size_t i = 1; i < names.size(); ++i) targets.push_back(folder + names[i]);
  } else if (std::filesystem::is_regular_file(path)) {
    targets.push_back(path);
  }
  if (targets.empty()) Raise(errFileNotFound);
  for (const std::string& target : targets) {
    std::error_code error;
    if (!std::filesystem::remove(target, error)) Raise(errPathFileAccess);
  }
}

Variant clsFunciones::creaXYZ(const std::string& rutaXyz) {
  return InMessageMode([&] {
    const FileSetsInUse writing(FileSet::Of(rutaXyz));
    const std::shared_ptr<TriangleMesh> surface = model_.Surface();
    WriteCommaPointFile(rutaXyz, *surface, [](std::int32_t, std::int32_t) { LetWaitingCallsRun(); });
  });
}

// ---- Editing the current surface ----

void clsFunciones::addXYZ(double X, double Y, double z) {
  const std::shared_ptr<TriangleMesh> surface = model_.Surface();
  RequireSurveyPoint(NextPointName("point", surface->PointCount), X, Y, z, separator_);
  surface->AddPoint(X, Y, z, 0);
  surface->Reindex();
}

void clsFunciones::changeXYZ(double X, double Y, double /*z*/, double x1, double y1, double z1) {
  const std::shared_ptr<TriangleMesh> surface = model_.Surface();
  for (std::int32_t i = 1; i <= surface->PointCount; ++i) {
    double xi = 0, yi = 0, zi = 0;
    surface->GetPoint(i, xi, yi, zi);
    // Signed coordinates: a point mirrored through an axis is another point.
    if (std::abs(X - xi) < 0.001 && std::abs(Y - yi) < 0.001) {
      RequireSurveyPoint("point " + std::to_string(i), x1, y1, z1, separator_);
      surface->ChangePoint(i, x1, y1, z1);
      break;
    }
  }
  surface->Reindex();
}

Variant clsFunciones::swap(double x1, double y1, double x2, double y2) {
  const std::shared_ptr<TriangleMesh> surface = model_.Surface();
  surface->SwapEdge(x1, y1, x2, y2);
  surface->Reindex();
  return {};
}

// ---- Queries ----

std::string clsFunciones::AutoLimite() { return surface_queries::AutoLimite(model_, separator_); }

Variant clsFunciones::info() {
  (void)SkipFailure([&] {
    if (!model_.InputPoints) Raise(errObjectNotSet);
    ShowMessage(NumberText(model_.InputPoints->count, separator_));
  });
  return {};
}

Variant clsFunciones::idpunto(std::int32_t n) {
  (void)SkipFailure([&] {
    double x = 0, y = 0, z = 0;
    if (model_.InputPoints) model_.InputPoints->GetPoint(n, x, y, z);
  });
  return {};
}

std::string clsFunciones::PuntoTM(std::int32_t n) { return surface_queries::PuntoTM(model_, n, separator_); }

std::string clsFunciones::puntoDTM(std::int32_t i) {
  return InSkipMode(std::string(), [&] { return surface_queries::puntoDTM(model_, i, separator_); });
}

std::string clsFunciones::GetTriangulo(std::int32_t i) {
  return InSkipMode(std::string(), [&] { return surface_queries::GetTriangulo(model_, i, separator_); });
}

std::string clsFunciones::GetExtents() { return surface_queries::GetExtents(model_, separator_); }

std::int32_t clsFunciones::idxTrianguloAt(double X, double Y) {
  return InSkipMode(std::int32_t{0}, [&] { return surface_queries::idxTrianguloAt(model_, X, Y); });
}

double clsFunciones::intZ(double X, double Y) {
  return InSkipMode(0.0, [&] { return surface_queries::intZ(model_, X, Y); });
}

std::int32_t clsFunciones::Edges() { return surface_queries::Edges(model_); }

std::string clsFunciones::GetEdgetri(std::int32_t Index) { return surface_queries::GetEdgetri(model_, Index); }

std::string clsFunciones::GetIntTri(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                                    double y3, double z3) {
  return InSkipMode(std::string(), [&] {
    return surface_queries::GetIntTri(model_, x1, y1, z1, x2, y2, z2, x3, y3, z3, separator_);
  });
}

std::string clsFunciones::GetXsec(double x1, double y1, double x2, double y2, std::int16_t corta) {
  return surface_queries::GetXsec(model_, x1, y1, x2, y2, corta, separator_);
}

std::string clsFunciones::GetXper(const std::string& poly) {
  return surface_queries::GetXper(model_, poly, separator_);
}

double clsFunciones::dist(double x1, double y1, double x2, double y2) { return surface_queries::dist(x1, y1, x2, y2); }

std::string clsFunciones::txt2list(const std::string& text, const std::string& delim) {
  return surface_queries::txt2list(text, delim);
}

// ---- Contours and grids ----

std::shared_ptr<Collection<PointList>> clsFunciones::creaCurvas(double inter, double /*inicio*/,
                                                                 std::int32_t /*modo*/, std::int32_t /*suaviz*/) {
  // The levels start at the lowest elevation: only an interval above 0 reaches any.
  if (!UsableStep(inter)) RefuseStepNotAboveZero("the contour interval", inter, separator_);
  const std::shared_ptr<TriangleMesh> surface = model_.Surface();
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  surface->GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  const double zStart = std::trunc(zmin);
  // The work is counted before the window shows, once: the library cuts the levels
  // that this count indexed.
  ContourJob job = CountContours(*surface, inter, zStart, 2, CL_PLAIN);
  RequireContourWorkFits(job.Work(), inter, separator_);
  progress_.ListenToNewStatus();
  progress_.Show();
  LetWaitingCallsRun();
  model_.ContourLines = InterpolateCurveLevel(*surface, job);
  progress_.Close();
  // No lines and a general failure: the library counted again, the surface having
  // changed while the waiting calls ran, and refused, or memory ran out all the same.
  if (!model_.ContourLines && surface->LastErrorCode == ecGeneralFailure) {
    RequireContourWorkFits(job.Work(), inter, separator_);
    Raise(errOutOfMemory, StandardDescription(errOutOfMemory) + ": the contour lines at the interval " +
                              NumberText(inter, separator_) + " took more memory than was available");
  }
  return model_.ContourLines;
}

std::string clsFunciones::getCurva(std::int32_t i) {
  const std::shared_ptr<Collection<PointList>> contours = model_.ContourLines;
  if (!contours) Raise(errObjectNotSet);
  const std::shared_ptr<PointList> contour = contours->Item(i);
  std::vector<std::vector<std::string>> groups;
  for (std::int32_t j = 1; j <= contour->count; ++j) {
    double x = 0, y = 0, z = 0;
    contour->GetPoint(j, x, y, z);
    groups.push_back({DefaultNumber(x, separator_), DefaultNumber(y, separator_), DefaultNumber(z, separator_)});
  }
  return ListResult(list_shapes::kContour, groups);
}

void clsFunciones::getGrid(const std::string& FileGrid, double lado) {
  const FileSetsInUse writing(FileSet::Of(FileGrid));
  const std::shared_ptr<TriangleMesh> surface = model_.SurfaceOrEmpty();
  double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
  surface->GetExtents(xmin, ymin, zmin, xmax, ymax, zmax);
  // The nodes are counted before the window shows or the file opens; a surface
  // without points (empty extents) has none. The grid holds nothing in memory: what
  // bounds it is the file, which must fit on its disk, and the count of its nodes,
  // which a double (the node counter) must still count one by one.
  if (!UsableStep(lado)) RefuseStepNotAboveZero("the grid step", lado, separator_);
  const bool sampled = surface->PointCount > 0;
  const std::optional<std::int64_t> columns = StepsWithin(sampled ? xmax - xmin : 0, lado, kMostNodes);
  const std::optional<std::int64_t> rows = StepsWithin(sampled ? ymax - ymin : 0, lado, kMostNodes);
  if (!columns || !rows) RefuseStepOverBudget("the grid step", lado, kMostNodes, "nodes", separator_);
  const double nodes = static_cast<double>(*columns) * static_cast<double>(*rows);
  const double fileBytes = PositionsOnTriangles(*surface, {xmin, ymin, lado, *columns, *rows}) * kMostGridLineBytes;
  const std::optional<std::int64_t> freeBytes = FreeSpaceFor(FileGrid);
  if (freeBytes && !(fileBytes <= static_cast<double>(*freeBytes))) {
    RefuseGridBeyondDisk("the grid step", lado, nodes, fileBytes, static_cast<double>(*freeBytes), separator_);
  }
  if (!(nodes <= kMostNodes)) RefuseStepOverBudget("the grid step", lado, kMostNodes, "nodes", separator_);
  progress_.Show();
  const double nx = sampled ? (xmax - xmin) / lado : 0;
  const double ny = sampled ? (ymax - ymin) / lado : 0;
  const double total = std::trunc((nx + 1) * (ny + 1));
  (void)SkipFailure([&] { progress_.SetMinimum(0); });
  (void)SkipFailure([&] { progress_.SetMaximum(RoundToInt32(total)); });
  (void)SkipFailure([&] { surface->Reindex(); });
  const std::string totalText = NumberText(total, separator_);
  (void)SkipFailure([&] {
    WriteFileAtomically(FileGrid, [&](std::ostream& out) {
      double c = 1;
      double x = xmin;
      for (std::int64_t i = 1; i <= *columns; ++i) {
        double y = ymin;
        for (std::int64_t j = 1; j <= *rows; ++j) {
          // Nodes outside the surface are left out; a node at elevation 0 is written.
          const double z = surface->InterpolateZ(x, y, std::numeric_limits<double>::quiet_NaN());
          if (!std::isnan(z)) {
            out << PrintForm(x, separator_) << PrintForm(y, separator_) << PrintForm(z, separator_) << "\r\n";
          }
          (void)SkipFailure([&] { progress_.SetValue(RoundToInt32(c)); });
          progress_.ShowLabel("Cell " + NumberText(c, separator_) + " of " + totalText);
          progress_.AskOnEscape();
          y += lado;
          ++c;
        }
        x += lado;
        ++c;
      }
    });
  });
  if (progress_.Maximum() >= 100) (void)SkipFailure([&] { progress_.SetValue(100); });
  progress_.ShowLabel("100 % completed.");
  progress_.Close();
}

void clsFunciones::getGrid2(const std::string& /*FileGrid*/, std::int32_t lado) {
  if (lado <= 0) RefuseStepNotAboveZero("the grid side", lado, separator_);
  // Any failure is skipped but the refusal of a grid past its budget, the only Invalid
  // procedure call or argument that the surface or its grid raises, and memory that
  // runs out all the same: the point count shown would say the grid was built.
  try {
    SquareGridWithinBudget(*model_.Surface(), lado, "the grid side", separator_);
  } catch (const AutomationError& failure) {
    if (failure.Number() == errInvalidProcedureCall || failure.Number() == errOutOfMemory) throw;
  } catch (const std::exception&) {
  }
  const std::int32_t points = model_.CurrentSurface ? model_.CurrentSurface->PointCount : 0;
  ShowMessage(NumberText(points, separator_));
}

// ---- The progress window driven by the client ----

Variant clsFunciones::BarraProgreso_ini(std::int32_t Max) {
  progress_.Show();
  progress_.SetMinimum(0);
  progress_.SetMaximum(Max);
  progress_.ShowLabel("1");
  return {};
}

Variant clsFunciones::BarraProgreso(std::int32_t valor) {
  progress_.SetValue(valor);
  progress_.ShowLabel(NumberText(valor, separator_) + " Puntos importados");
  LetWaitingCallsRun();
  return {};
}

Variant clsFunciones::BarraProgreso_fin() {
  progress_.Close();
  return {};
}

Variant clsFunciones::Do_events() {
  LetWaitingCallsRun();
  return {};
}

}  // namespace qorven
