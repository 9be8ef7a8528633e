#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "programs/common/message_list.h"
#include "programs/modterr/progress_form.h"
#include "programs/modterr/terrain_model.h"
#include "surface/support/variant.h"

namespace qorven {

// The terrain modeller's published class. Every object of the server works on the
// one shared model and the one progress window it is given; the object holds no
// state of its own.
//
// Each method fails in the way it declares:
// - skip: a failing step is left out and the method goes on; the caller never sees
//   a failure, and results keep the value they had reached;
// - message: the method stops at the failing step and shows the error's description
//   in a message box;
// - report: the method stops and raises the error to the caller.
// Numbers in texts use `decimalSeparator`, the user's (LocaleDecimalSeparator()).
//
// getPT, getBoundary, getBreak, getHole, addXYZ, changeXYZ (for the point it would
// move) and fileImp (for each line) refuse a point that is not a survey point
// (survey_point.h) before they change anything, raising Invalid procedure call or
// argument (5) with a description that names the point and its coordinates: the
// polyline methods too, which skip every other failure, so that no point is left out
// unseen. fileImp names the line as well in the error of a line that gives no point:
// fewer than three fields (9), a field that is no number (13) or one beyond the range
// of a 64-bit float (6).
// Parameters that clients pass by reference are never changed, so they are taken by
// value here.
class clsFunciones : public AutomationObject {
 public:
  clsFunciones(TerrainModel& model, ProgressForm& progress, char decimalSeparator);
  const char* ClassName() const override { return "clsFunciones"; }

  // Model (skip).
  Variant Reset();
  void Finaliza();

  // Input points and constraint polylines.
  bool getPT(double X, double Y, double z);  // report
  Variant nuevoPt();                         // report
  Variant getBoundary(double X, double Y, double z);  // skip, as the five below
  Variant getBreak(double X, double Y, double z);
  Variant getHole(double X, double Y, double z);
  Variant addBreak();
  Variant addBoundary();
  Variant addHole();

  // Surface building and files.
  Variant creaDTM(const std::string& rutaSup, const std::string& Tag, double Radius, double ladoMax);  // message
  Variant fileImp(const std::string& FileName, const std::string& rutaSup, const std::string& supName, double Radius,
                  double ladoMax, std::int16_t creatin);  // report
  Variant saveDTM(const std::string& Tag, const std::string& nombre);  // skip
  std::shared_ptr<TriangleMesh> openDTM(const std::string& nombre);    // report
  void generaTin(const std::string& ruta);                             // skip
  void killTin(const std::string& file);                               // report
  Variant creaXYZ(const std::string& rutaXyz);                         // message

  // Editing the current surface (report).
  void addXYZ(double X, double Y, double z);
  void changeXYZ(double X, double Y, double z, double x1, double y1, double z1);
  Variant swap(double x1, double y1, double x2, double y2);

  // Queries.
  std::string AutoLimite();                    // report
  Variant info();                              // skip
  Variant idpunto(std::int32_t n);            // skip
  std::string PuntoTM(std::int32_t n);        // report
  std::string puntoDTM(std::int32_t i);        // skip
  std::string GetTriangulo(std::int32_t i);    // skip
  std::string GetExtents();                    // report
  std::int32_t idxTrianguloAt(double X, double Y);  // skip
  double intZ(double X, double Y);                  // skip
  std::int32_t Edges();                             // report
  std::string GetEdgetri(std::int32_t Index);       // report
  std::string GetIntTri(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                        double z3);  // skip
  std::string GetXsec(double x1, double y1, double x2, double y2, std::int16_t corta);  // report
  std::string GetXper(const std::string& poly);                                          // report
  double dist(double x1, double y1, double x2, double y2);                            // report
  std::string txt2list(const std::string& text, const std::string& delim);                     // report

  // Contours and grids.
  std::shared_ptr<Collection<PointList>> creaCurvas(double inter, double inicio, std::int32_t modo,
                                                    std::int32_t suaviz);  // report
  std::string getCurva(std::int32_t i);                                    // report
  void getGrid(const std::string& FileGrid, double lado);                  // skip
  void getGrid2(const std::string& FileGrid, std::int32_t lado);           // skip

  // The progress window driven by the client (report).
  Variant BarraProgreso_ini(std::int32_t Max);
  Variant BarraProgreso(std::int32_t valor);
  Variant BarraProgreso_fin();
  Variant Do_events();

 private:
  // Builds CurrentSurface from the points, names it and saves it as dspPath;
  // returns it.
  std::shared_ptr<TriangleMesh> buildAndSave(PointList& points, const std::string& dspPath,
                                             const std::string& name, double ladoMax);

  TerrainModel& model_;
  ProgressForm& progress_;
  char separator_;
};

// The comma point file: "x,y,z" of each point of the surface in the default number
// text with "." as the decimal separator whatever the user's locale (a decimal comma
// could not be told from the field separator), CR LF after each line, written whole
// and renamed over the old file. afterEachLine, when given, runs after every line.
void WriteCommaPointFile(const std::string& path, const TriangleMesh& surface,
                         const std::function<void(std::int32_t point, std::int32_t count)>& afterEachLine = {});

}  // namespace qorven
