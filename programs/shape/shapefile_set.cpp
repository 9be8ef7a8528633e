/*
 * Writes the four files of a shapefile set through shapelib. Each writer closes its handle before
 * it reopens the file read-only to check it, so the check sees what reached the disk.
 * WriteShapefileSet runs the table, the shapes and then the projection, and stops at the first
 * failure. Any failure removes all four names, including the .shx, which SHPCreate makes beside
 * the .shp.
 */
#include "programs/shape/shapefile_set.h"

#include <shapefil.h>

#include <cstdio>
#include <memory>

#include "platform/registry/atomic_file.h"
#include "surface/support/cp1252.h"

namespace qorven {

const char* const kProjectionText =
    "PROJCS[\"CR-SIRGAS_CRTM05\",GEOGCS[\"GCS_CR-SIRGAS\",DATUM[\"D_CR-SIRGAS\",SPHEROID[\"GRS_1980\",6378137.0,"
    "298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_"
    "Mercator\"],PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_"
    "Meridian\",-84.0],PARAMETER[\"Scale_Factor\",0.9999],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\","
    "1.0]]";

namespace {

// The width of every string field of the table, and the length tableText cuts a stored text to, so
// that no value overflows its field.
constexpr int kTextWidth = 254;

// These deleters let unique_ptr release shapelib handles on every early return. The closes at the
// ends of the inner blocks are what flush the files before they are read back.
struct DbfCloser {
  void operator()(DBFInfo* table) const { DBFClose(table); }
};
struct ShpCloser {
  void operator()(SHPInfo* shapes) const { SHPClose(shapes); }
};
struct ShapeDestroyer {
  void operator()(SHPObject* shape) const { SHPDestroyObject(shape); }
};
using Table = std::unique_ptr<DBFInfo, DbfCloser>;
using Shapes = std::unique_ptr<SHPInfo, ShpCloser>;
using Shape = std::unique_ptr<SHPObject, ShapeDestroyer>;

// A text as the table stores it: Windows-1252, cut to the field's width.
std::string tableText(const std::string& text) { return Utf8ToCp1252(text).substr(0, kTextWidth); }

// The inner block ends the table's life before DBFOpen, so the check reads the closed file. The
// check passes on six fields and the single record that the first attribute write creates.
bool writeTable(const std::string& path, const Outline& outline) {
  {
    const Table table(DBFCreate(path.c_str()));
    if (!table) return false;
    const std::pair<const char*, DBFFieldType> fields[] = {{"Layer", FTString},    {"PaperSpace", FTLogical},
                                                           {"SubClasses", FTString}, {"LineType", FTString},
                                                           {"EntityHand", FTString}, {"Text", FTString}};
    for (const auto& [name, type] : fields) {
      // A logical field is one character wide, and every other field is kTextWidth; all have no
      // decimals.
      if (DBFAddField(table.get(), name, type, type == FTLogical ? 1 : kTextWidth, 0) < 0) return false;
    }
    // Indices follow the order of fields: 0 Layer, 1 PaperSpace (given an empty value), 2
    // SubClasses and 4 EntityHand. LineType (3) and Text (5) get no value.
    const std::pair<int, std::string> values[] = {
        {0, tableText(outline.layer)}, {1, ""}, {2, tableText(outline.subClasses)}, {4, tableText(outline.entityHandle)}};
    for (const auto& [field, value] : values) {
      if (!DBFWriteStringAttribute(table.get(), 0, field, value.c_str())) return false;
    }
  }
  const Table check(DBFOpen(path.c_str(), "rb"));
  return check && DBFGetFieldCount(check.get()) == 6 && DBFGetRecordCount(check.get()) == 1;
}

bool writeShapes(const std::string& path, const Outline& outline) {
  const int vertices = static_cast<int>(outline.X.size());
  {
    const Shapes shapes(SHPCreate(path.c_str(), SHPT_POLYGON));
    if (!shapes) return false;
    // The whole ring is one part, and nullptr gives no Z values.
    const Shape ring(SHPCreateSimpleObject(SHPT_POLYGON, vertices, outline.X.data(), outline.Y.data(), nullptr));
    if (!ring) return false;
    // Puts the ring in the winding the format wants, whichever way the outline was drawn; the
    // vertex count stays the same, which the read-back relies on.
    SHPRewindObject(shapes.get(), ring.get());
    // -1 appends a new shape, and the call returns its index, which is 0 for the first shape of a
    // new file; any other value is a failure.
    if (SHPWriteObject(shapes.get(), -1, ring.get()) != 0) return false;
  }
  const Shapes check(SHPOpen(path.c_str(), "rb"));
  if (!check) return false;
  int entities = 0, type = 0;
  SHPGetInfo(check.get(), &entities, &type, nullptr, nullptr);
  if (entities != 1 || type != SHPT_POLYGON) return false;
  const Shape ring(SHPReadObject(check.get(), 0));
  return ring && ring->nVertices == vertices;
}

bool writeProjection(const std::string& path) {
  return ReplaceFileAtomically(path, [](std::ostream& out) { out << kProjectionText << "\r\n"; }) == 0;
}

}  // namespace

bool WriteShapefileSet(const std::string& base, const Outline& outline) {
  if (writeTable(base + ".dbf", outline) && writeShapes(base + ".shp", outline) && writeProjection(base + ".prj")) {
    return true;
  }
  // Removing a name that was never created simply fails, so every name is tried whatever step
  // failed.
  for (const char* extension : {".dbf", ".shp", ".shx", ".prj"}) std::remove((base + extension).c_str());
  return false;
}

}  // namespace qorven
