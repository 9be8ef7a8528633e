/*
 * Fills a TypeLibrary with the classes and enumerations that clients can use. AddLibraryClasses
 * adds one class from each table function, then the enumerations listed by libraryEnumerations.
 * Each constant appears under the name a client uses, with the value of the matching C++ constant.
 */
#include "platform/automation/library_classes.h"

#include "surface/support/huge_text_file.h"
#include "surface/support/types.h"

namespace qorven {

namespace {

// The list is built fresh on each call and moved into the library, so nothing here outlives
// AddLibraryClasses. The HTF_ACCESS and HTF_CREATION constants are the values that OpenFile's
// Access and Creation parameters compare against.
std::vector<Enumeration> libraryEnumerations() {
  return {
      {"cEnumModel",
       {{"tdTerrain", tdTerrain},
        {"tdPoint", tdPoint},
        {"tdSection", tdSection},
        {"tdCurveLevel", tdCurveLevel},
        {"tdMesher", tdMesher},
        {"tdPolyline", tdPolyline},
        {"tdPolygon", tdPolygon},
        {"tdTriangleMesh", tdTriangleMesh},
        {"tdSquareQuadMesh", tdSquareQuadMesh},
        {"csHull", csHull},
        {"csHole", csHole},
        {"cspath", cspath}}},
      {"cExitCodes",
       {{"ecNoErrors", ecNoErrors},
        {"ecInterruptByUser", ecInterruptByUser},
        {"ecWrongConstraints", ecWrongConstraints},
        {"ecMissingData", ecMissingData},
        {"ecWrongPolygon", ecWrongPolygon},
        {"ecGeneralFailure", ecGeneralFailure},
        {"ecWrongFormat", ecWrongFormat}}},
      {"clCurveMode", {{"CL_PLAIN", CL_PLAIN}, {"CL_BSPLINE", CL_BSPLINE}}},
      {"HTF_Errors",
       {{"HTF_VB_INVALID_PARAM", HTF_VB_INVALID_PARAM},
        {"HTF_UNKNOWN_ERROR", HTF_UNKNOWN_ERROR},
        {"HTF_FILE_ALREADY_OPEN", HTF_FILE_ALREADY_OPEN},
        {"HTF_OPEN_FAILURE", HTF_OPEN_FAILURE},
        {"HTF_OPEN_FILE_EXISTS", HTF_OPEN_FILE_EXISTS},
        {"HTF_OPEN_FILE_NOT_FOUND", HTF_OPEN_FILE_NOT_FOUND},
        {"HTF_SEEK_FAILURE", HTF_SEEK_FAILURE},
        {"HTF_FILELEN_FAILURE", HTF_FILELEN_FAILURE},
        {"HTF_READ_FAILURE", HTF_READ_FAILURE},
        {"HTF_READ_PAST_EOF", HTF_READ_PAST_EOF},
        {"HTF_WRITE_FAILURE", HTF_WRITE_FAILURE},
        {"HTF_WRONG_ACCESS_READ", HTF_WRONG_ACCESS_READ},
        {"HTF_WRONG_ACCESS_REWIND", HTF_WRONG_ACCESS_REWIND},
        {"HTF_WRONG_ACCESS_WRITE", HTF_WRONG_ACCESS_WRITE},
        {"HTF_FILE_ALREADY_CLOSED", HTF_FILE_ALREADY_CLOSED},
        {"HTF_INVALID_BUFFERSIZE", HTF_INVALID_BUFFERSIZE}}},
      {"HTF_ACCESS",
       {{"HTF_ACCESS_READ", HTF_ACCESS_READ},
        {"HTF_ACCESS_WRITE", HTF_ACCESS_WRITE},
        {"HTF_ACCESS_APPEND", HTF_ACCESS_APPEND}}},
      {"HTF_CREATION",
       {{"HTF_CREATE_DEFAULT", HTF_CREATE_DEFAULT},
        {"HTF_CREATE_NEW", HTF_CREATE_NEW},
        {"HTF_CREATE_ALWAYS", HTF_CREATE_ALWAYS},
        {"HTF_OPEN_EXISTING", HTF_OPEN_EXISTING},
        {"HTF_OPEN_ALWAYS", HTF_OPEN_ALWAYS},
        {"HTF_TRUNCATE_EXISTING", HTF_TRUNCATE_EXISTING}}},
      {"HTF_SHARING",
       {{"HTF_SHARE_NONE", HTF_SHARE_NONE},
        {"HTF_SHARE_READ", HTF_SHARE_READ},
        {"HTF_SHARE_WRITE", HTF_SHARE_WRITE},
        {"HTF_SHARE_DELETE", HTF_SHARE_DELETE}}},
  };
}

}  // namespace

void AddLibraryClasses(TypeLibrary& library) {
  // Each entry is a function that returns one ClassInfo, so a new class joins the library by
  // adding its function to this list.
  for (ClassInfo (*table)() : {PointListClass, TriangleMeshClass, QuadMeshClass, TriangulatorClass, StatusClass,
                               HugeTextFileClass, CollectionClass}) {
    library.AddClass(table());
  }
  // Enumerations are added after every class. Each one is moved out, since the vector is a
  // temporary.
  for (Enumeration& enumeration : libraryEnumerations()) library.AddEnumeration(std::move(enumeration));
}

}  // namespace qorven
