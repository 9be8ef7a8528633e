#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/automation/class_builder.h"
#include "platform/automation/file_sets_in_use.h"
#include "surface/support/number_text.h"
#include "surface/support/survey_point.h"

namespace qorven {

// Parameters passed by reference, as the library's members take their arguments.
inline ParamInfo RefDouble(std::string name) { return ByRef(std::move(name), tDouble); }
inline ParamInfo RefSingle(std::string name) { return ByRef(std::move(name), tSingle); }
inline ParamInfo RefLong(std::string name) { return ByRef(std::move(name), tLong); }
inline ParamInfo RefBoolean(std::string name) { return ByRef(std::move(name), tBoolean); }
inline ParamInfo RefString(std::string name) { return ByRef(std::move(name), tString); }
inline ParamInfo RefVariant(std::string name) { return ByRef(std::move(name), tVariant); }
inline ParamInfo RefObject(std::string name, std::string className) {
  return ByRef(std::move(name), ObjectOf(std::move(className)));
}

// Class names of the tables, as parameter and result types.
inline constexpr const char* kPointList = "PointList";
inline constexpr const char* kTriangleMesh = "TriangleMesh";
inline constexpr const char* kQuadMesh = "QuadMesh";
inline constexpr const char* kCollection = "Collection";

// Double parameters by reference, named `names` in order.
inline std::vector<ParamInfo> RefDoubles(std::initializer_list<const char*> names) {
  std::vector<ParamInfo> params;
  for (const char* name : names) params.push_back(RefDouble(name));
  return params;
}

// xmin, ymin, zmin, xmax, ymax, zmax.
inline std::vector<ParamInfo> ExtentsParams() { return RefDoubles({"xmin", "ymin", "zmin", "xmax", "ymax", "zmax"}); }

// Refuses a point that a client hands in, or that a client's call would make, when it
// is not a survey point (surface/support/survey_point.h): Invalid procedure call or
// argument (5), naming it `point` ("point 3") with its coordinates in the user's form.
// The published members check so before they change anything.
inline void RequireClientSurveyPoint(const std::string& point, double x, double y, double z) {
  RequireSurveyPoint(point, x, y, z, LocaleDecimalSeparator());
}

// Refuses a shift by (X, Y, z) that would leave one of the points 1..count of `o` no
// survey point, naming the first such by its index and the coordinates it would take.
template <class T>
void RequireShiftedSurveyPoints(const T& o, std::int32_t count, double X, double Y, double z) {
  for (std::int32_t i = 1; i <= count; ++i) {
    double x = 0, y = 0, h = 0;
    o.GetPoint(i, x, y, h);
    x += X;
    y += Y;
    h += z;
    // Named only when refused: a surface may hold millions of points.
    if (!IsSurveyPoint(x, y, h)) RequireClientSurveyPoint("point " + std::to_string(i), x, y, h);
  }
}

// The members that PointList and TriangleMesh share by name and parameters; `add`
// is the one that appends a vertex (AddVertex, AddPoint), published as `addName`;
// `count` is the vertex count. The point that `addName` appends (named by count + 1)
// and the points that Translate moves must be survey points.
template <class T>
void AddVertexTableMembers(ClassBuilder<T>& b, const std::string& addName,
                           void (T::*add)(double, double, double, double), std::int32_t T::*count) {
  b.Sub(addName, {RefDouble("X"), RefDouble("Y"), RefDouble("z"), Optional(RefDouble("t"), 0.0)},
        [add, count](T& o, CallArgs& a) {
          RequireClientSurveyPoint(NextPointName("point", o.*count), a.Double(0), a.Double(1), a.Double(2));
          (o.*add)(a.Double(0), a.Double(1), a.Double(2), a.Double(3));
        })
      .Sub("GetPoint", {RefLong("idx"), RefDouble("X"), RefDouble("Y"), RefDouble("z"), Optional(RefDouble("t"))},
           [](T& o, CallArgs& a) {
             if (a.Missing(4)) o.GetPoint(a.Long(0), a.Double(1), a.Double(2), a.Double(3));
             else o.GetPoint(a.Long(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4));
           })
      .Sub("GetExtents", ExtentsParams(),
           [](T& o, CallArgs& a) {
             o.GetExtents(a.Double(0), a.Double(1), a.Double(2), a.Double(3), a.Double(4), a.Double(5));
           })
      .Sub("Translate", {RefDouble("X"), RefDouble("Y"), RefDouble("z")},
           [count](T& o, CallArgs& a) {
             RequireShiftedSurveyPoints(o, o.*count, a.Double(0), a.Double(1), a.Double(2));
             o.Translate(a.Double(0), a.Double(1), a.Double(2));
           })
      .IndexedProperty(
          "ClassProperty", {RefString("key")}, tVariant, [](T& o, CallArgs& a) { return o.ClassProperty(a.String(0)); },
          [](T& o, CallArgs& a, const Variant& v) { o.SetClassProperty(a.String(0), v); })
      .Sub("SaveToBinary", {RefString("file")},
           [](T& o, CallArgs& a) {
             const FileSetsInUse writing(FileSet::Of(a.String(0)));
             o.SaveToBinary(a.String(0));
           })
      .Sub("WriteProperties", {RefString("file")},
           [](T& o, CallArgs& a) {
             const FileSetsInUse writing(FileSet::Of(a.String(0)));
             o.WriteProperties(a.String(0));
           })
      .Sub("ReadProperties", {RefString("file")}, [](T& o, CallArgs& a) { o.ReadProperties(a.String(0)); });
}

}  // namespace qorven
