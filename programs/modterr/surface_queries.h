#pragma once

#include <cstdint>
#include <string>

#include "programs/modterr/terrain_model.h"

// The terrain modeller's questions about the current surface and the input points,
// answered as list result strings. Numbers use `decimalSeparator`, the user's
// (LocaleDecimalSeparator()). The methods that report failures raise Object variable
// not set (91) without a surface; the others read an absent surface as an empty one.
namespace qorven::surface_queries {

// The concave hull, ((x y z)(x y z)...); the empty text without triangles.
std::string AutoLimite(const TerrainModel& model, char decimalSeparator);
// Point n as (x y z), ( 0 0 0 ) style zeros outside the table.
std::string PuntoTM(const TerrainModel& model, std::int32_t n, char decimalSeparator);
// Point i as ( x y z ).
std::string puntoDTM(const TerrainModel& model, std::int32_t i, char decimalSeparator);
// Triangle i's vertices in stored order, (x1 y1 z1 x2 y2 z2 x3 y3 z3).
std::string GetTriangulo(const TerrainModel& model, std::int32_t i, char decimalSeparator);
// (xmin xmax ymin ymax).
std::string GetExtents(const TerrainModel& model, char decimalSeparator);
std::int32_t idxTrianguloAt(const TerrainModel& model, double X, double Y);
double intZ(const TerrainModel& model, double X, double Y);
// Builds the edge list and returns EdgeCount.
std::int32_t Edges(const TerrainModel& model);
// ( TriA TriB Vertex1 Vertex2) of the current edge list.
std::string GetEdgetri(const TerrainModel& model, std::int32_t Index);

// The segment along which the given triangle crosses the first surface triangle it
// crosses, (( xa ya za )( xb yb zb ) ) in the fixed form; the empty text when it
// crosses none.
std::string GetIntTri(TerrainModel& model, double x1, double y1, double z1, double x2, double y2, double z2,
                      double x3, double y3, double z3, char decimalSeparator);
// The section under the segment, (( x y z )( x y z ) ) in the fixed form; with
// corta = 1 segment ends outside the surface stay at elevation 0. Lets waiting calls
// run after each point (LetWaitingCallsRun).
std::string GetXsec(const TerrainModel& model, double x1, double y1, double x2, double y2, std::int16_t corta,
                    char decimalSeparator);
// The profile under the polyline "x1,y1,x2,y2,..." (full-stop numbers). An odd number
// of values raises Subscript out of range (9).
std::string GetXper(const TerrainModel& model, const std::string& poly, char decimalSeparator);

double dist(double x1, double y1, double x2, double y2);
// The pieces of text split at every delim, ( a  b  c ); () for an empty text.
std::string txt2list(const std::string& text, const std::string& delim);

}  // namespace qorven::surface_queries
