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
#include <sstream>
#include <string>
#include <vector>

#include "surface/geometry/record_codec.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven::testing_support {

// The two triangles (0,0)-(10,0)-(0,10) and (10,0)-(10,10)-(0,10), elevation 0, added
// without point indexes.
inline std::shared_ptr<TriangleMesh> unindexedSquare() {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->AddTriangle(0, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0);
  mesh->AddTriangle(10, 0, 0, 0, 10, 10, 0, 0, 0, 10, 0, 0);
  return mesh;
}

// The point indexes of triangles 1..TriangleCount, three per triangle, as saved.
inline std::vector<std::int32_t> savedIndexes(TriangleMesh& mesh) {
  std::stringstream buffer;
  EXPECT_TRUE(mesh.WriteBinary(buffer));
  RecordReader reader(buffer);
  reader.Int32();
  reader.Tagged();
  for (int i = 0; i < 3; ++i) reader.Int32();
  const std::int32_t n = reader.Int32();
  const std::int32_t p = reader.Int32();
  for (int i = 0; i < 3; ++i) reader.Int32();
  reader.Extents();
  reader.VertexTable(p);
  const std::vector<std::int32_t> records = reader.Int32Block((std::int64_t{n} + 1) * 5);
  std::vector<std::int32_t> indexes;
  for (std::size_t i = 5; i < records.size(); i += 5) indexes.insert(indexes.end(), &records[i], &records[i + 3]);
  return indexes;
}

inline std::array<double, 4> pointOf(const TriangleMesh& mesh, std::int32_t idx) {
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
    std::replace(name.begin(), name.end(), '/', '_');
    folder_ = std::filesystem::temp_directory_path() / ("qorven-tin-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  static std::string contentOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  static void writeFile(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }

  std::filesystem::path folder_;
};

}  // namespace qorven::testing_support
