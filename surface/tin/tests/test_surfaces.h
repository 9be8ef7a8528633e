/*
 * Builds the small surfaces, reads and scratch folders that the surface tests share. Two fixed
 * two-triangle squares give answers that can be worked by hand. gridSurface gives seeded, jittered
 * grids of any size over any elevation function, and its short overload lays them on the plane z =
 * 0.5 x - 0.25 y. The accessor helpers turn the mesh's out-parameter getters into arrays so tests
 * can compare whole values, and savedIndexes reads the point indexes back out of WriteBinary's
 * output. TempFolderTest gives each test an empty folder named after the process and the test.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "surface/support/record_codec.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven::testing_support {

// The two triangles (0,0)-(10,0)-(0,10) and (10,0)-(10,10)-(0,10), elevation 0, added
// without point indexes.
inline std::shared_ptr<TriangleMesh> unindexedSquare() {
  auto mesh = std::make_shared<TriangleMesh>();
  // AddTriangle takes X, Y, Z and a point index for each corner in turn; every index here is 0.
  mesh->AddTriangle(0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0);
  mesh->AddTriangle(10, 0, 0, 0, 10, 10, 0, 0, 0, 10, 0, 0);
  return mesh;
}

// The two triangles (0,0,0)-(10,0,10)-(0,10,10) and (10,0,10)-(10,10,20)-(0,10,10) on the
// plane z = x + y, indexed 1, 2, 3 and 2, 4, 3.
inline std::shared_ptr<TriangleMesh> tiltedSquare() {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->AddPoint(0, 0, 0);
  mesh->AddPoint(10, 0, 10);
  mesh->AddPoint(0, 10, 10);
  mesh->AddPoint(10, 10, 20);
  mesh->AddTriangle(0, 0, 0, 1, 10, 0, 10, 2, 0, 10, 10, 3);
  mesh->AddTriangle(10, 0, 10, 2, 10, 10, 20, 4, 0, 10, 10, 3);
  return mesh;
}

// A surface of columns x rows cells of `cell` from (x0, y0), each split into two
// triangles along alternating diagonals, all anticlockwise, re-indexed. Interior
// vertices move by up to `jitter` of a cell in X and Y; z = elevation(x, y).
template <class Elevation>
std::shared_ptr<TriangleMesh> gridSurface(int columns, int rows, double x0, double y0, double cell, double jitter,
                                          std::uint32_t seed, Elevation elevation) {
  // A fixed seed gives the same surface on every run, so expected indexes and values in the tests
  // stay valid.
  std::mt19937 random(seed);
  // Shifts span plus or minus jitter cells: with jitter 0.3 and cell 2 a node moves at most 0.6 in
  // X and in Y.
  std::uniform_real_distribution<double> shift(-jitter * cell, jitter * cell);
  std::vector<std::array<double, 3>> nodes;
  for (int i = 0; i <= columns; ++i) {
    for (int j = 0; j <= rows; ++j) {
      // Border nodes are never shifted, so the outline stays the exact rectangle from (x0, y0) to
      // (x0 + columns * cell, y0 + rows * cell).
      const bool inner = i > 0 && j > 0 && i < columns && j < rows;
      // X is drawn before Y for each node, in loop order, so reordering these loops changes every
      // surface built from a given seed.
      const double x = x0 + i * cell + (inner ? shift(random) : 0);
      const double y = y0 + j * cell + (inner ? shift(random) : 0);
      nodes.push_back({x, y, elevation(x, y)});
    }
  }
  // Nodes are stored column by column: with rows = 6, node(2, 3) is entry 2 * 7 + 3 = 17.
  const auto node = [&](int i, int j) { return nodes[static_cast<std::size_t>(i * (rows + 1) + j)]; };
  auto mesh = std::make_shared<TriangleMesh>();
  const auto add = [&](const std::array<double, 3>& a, const std::array<double, 3>& b, const std::array<double, 3>& c) {
    mesh->AddTriangle(a[0], a[1], a[2], 0, b[0], b[1], b[2], 0, c[0], c[1], c[2], 0);
  };
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) {
      const auto sw = node(i, j);
      const auto se = node(i + 1, j);
      const auto nw = node(i, j + 1);
      const auto ne = node(i + 1, j + 1);
      // Cells alternate diagonals like a checkerboard: even cells split along SW-NE, odd cells
      // along SE-NW, and both triangles of a cell keep anticlockwise order. Cell (i, j) adds
      // triangles 2k + 1 and 2k + 2, where k = i * rows + j.
      if ((i + j) % 2 == 0) {
        add(sw, se, ne);
        add(sw, ne, nw);
      } else {
        add(sw, se, nw);
        add(se, ne, nw);
      }
    }
  }
  mesh->Reindex();
  return mesh;
}

inline std::shared_ptr<TriangleMesh> gridSurface(int columns, int rows, double cell, double jitter,
                                                 std::uint32_t seed) {
  // Over a square from 0 to L this plane has a mean height of L / 8, for example 1.5 when L is 12,
  // which the volume tests rely on.
  return gridSurface(columns, rows, 0, 0, cell, jitter, seed, [](double x, double y) { return 0.5 * x - 0.25 * y; });
}

// The point indexes of triangles 1..TriangleCount, three per triangle, as saved.
inline std::vector<std::int32_t> savedIndexes(TriangleMesh& mesh) {
  // The surface is written to memory and the header fields are skipped in the order they are
  // written, to reach the triangle records.
  std::stringstream buffer;
  EXPECT_TRUE(mesh.WriteBinary(buffer));
  RecordReader reader(buffer);
  reader.Int32();
  reader.Tagged();
  for (int i = 0; i < 3; ++i) reader.Int32();
  // n is the triangle count and p the point count: the vertex table holds p entries and the
  // triangle block n + 1 records.
  const std::int32_t n = reader.Int32();
  const std::int32_t p = reader.Int32();
  for (int i = 0; i < 3; ++i) reader.Int32();
  reader.Extents();
  reader.VertexTable(p);
  // There are n + 1 records of five Int32 because record 0 is the spare triangle; the count is
  // widened to 64 bits before multiplying.
  const std::vector<std::int32_t> records = reader.Int32Block((std::int64_t{n} + 1) * 5);
  std::vector<std::int32_t> indexes;
  // Record 0 is skipped and the first three Int32 of each later record are kept, the other two
  // dropped: with n = 2 the indexes are entries 5..7 and 10..12.
  for (std::size_t i = 5; i < records.size(); i += 5) indexes.insert(indexes.end(), &records[i], &records[i + 3]);
  return indexes;
}

inline std::array<double, 4> pointOf(const TriangleMesh& mesh, std::int32_t idx) {
  // The -1 fill shows any slot that GetPoint leaves unwritten.
  std::array<double, 4> p = {-1, -1, -1, -1};
  mesh.GetPoint(idx, p[0], p[1], p[2], p[3]);
  return p;
}

inline std::array<double, 9> triangleOf(const TriangleMesh& mesh, std::int32_t idx) {
  std::array<double, 9> t;
  t.fill(-1);
  mesh.GetTriangle(idx, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
  return t;
}

inline std::array<double, 6> extentsOf(const TriangleMesh& mesh) {
  std::array<double, 6> e;
  mesh.GetExtents(e[0], e[1], e[2], e[3], e[4], e[5]);
  return e;
}

// A folder of its own for each test, removed afterwards.
class TempFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    // Parameterised test names contain '/', which would otherwise become subfolders.
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id keeps test runs in separate processes out of each other's folders.
    folder_ = std::filesystem::temp_directory_path() / ("qorven-tin-" + std::to_string(::getpid()) + "-" + name);
    // Clears anything left in the folder by a run that ended before TearDown.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  static std::string contentOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    // A file that cannot be opened gives an empty string.
    bytes << in.rdbuf();
    return bytes.str();
  }

  static void writeFile(const std::string& file, const std::string& bytes) {
    // The stream is a temporary, so it is closed and flushed before writeFile returns.
    std::ofstream(file, std::ios::binary) << bytes;
  }

  std::filesystem::path folder_;
};

}  // namespace qorven::testing_support
