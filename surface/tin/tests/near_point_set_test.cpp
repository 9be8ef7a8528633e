/*
 * Checks NearPointSet against a plain scan: for each of three near tests it adds the first half of
 * a list of vertices and requires ContainsNear to answer every query exactly as a loop calling the
 * test over every added vertex. Queries are each vertex nudged around 0.001 in plan and in Z, on
 * both sides of it. Inputs are random clusters far from the origin, and grids on and just off
 * multiples of 0.002 with huge, infinite and NaN coordinates.
 */
#include "surface/tin/near_point_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "surface/geometry/plane_geometry.h"
#include "surface/geometry/point_list.h"

namespace qorven {
namespace {

// The tests a set can be made with.
struct NearCase {
  std::string name;
  NearPointSet::NearTest near;
};

class NearPointSetAnswersAsAScan : public testing::TestWithParam<NearCase> {
 protected:
  // The literal test the set stands for: a scan of every vertex.
  bool scanContainsNear(const std::vector<VertexRecord>& set, const VertexRecord& v) const {
    for (const VertexRecord& other : set) {
      // The stored vertex goes first and the query second, the order the find_point_box case
      // relies on.
      if (GetParam().near(other, v)) return true;
    }
    return false;
  }

  // Adds the first half of `vertices` and asks about every vertex and a few neighbours
  // of each, comparing with the scan.
  void expectSameAnswersAsScan(const std::vector<VertexRecord>& vertices) const;
};

void NearPointSetAnswersAsAScan::expectSameAnswersAsScan(const std::vector<VertexRecord>& vertices) const {
  NearPointSet set(GetParam().near);
  // Only the first half is added, so the rest are vertices the set has not seen.
  std::vector<VertexRecord> added(vertices.begin(), vertices.begin() + vertices.size() / 2);
  for (const VertexRecord& v : added) set.Add(v);
  // Size counts every Add, even of a vertex near one already held.
  EXPECT_EQ(set.Size(), added.size());
  const double nudges[] = {0, 0.0009999, 0.001, -0.001, 0.0010001, -0.0015, 0.002};
  std::size_t near = 0;
  for (const VertexRecord& v : vertices) {
    for (const double dx : nudges) {
      for (const double dz : {0.0, 0.0009, 0.001}) {
        // Y moves by half of dx the other way, so the nudge is not along an axis.
        const VertexRecord query{v.X + dx, v.Y - dx / 2, v.Z + dz, 0};
        const bool expected = scanContainsNear(added, query);
        // ASSERT stops at the first disagreement, printing the query.
        ASSERT_EQ(set.ContainsNear(query), expected) << query.X << " " << query.Y << " " << query.Z;
        near += expected ? 1 : 0;
      }
    }
  }
  EXPECT_GT(near, 0u);  // the input exercises both answers
}

TEST_P(NearPointSetAnswersAsAScan, OnRandomClusters) {
  std::mt19937_64 random(20240611);
  // Centres up to 5e6 from the origin with jitter of 0.002 put each cluster's four points within
  // 0.004 of each other each way, at a magnitude where rounding of coordinates shows.
  std::uniform_real_distribution<double> centre(-5e6, 5e6);
  std::uniform_real_distribution<double> jitter(-0.002, 0.002);
  std::vector<VertexRecord> vertices;
  for (int cluster = 0; cluster < 300; ++cluster) {
    const double x = centre(random);
    const double y = centre(random);
    for (int k = 0; k < 4; ++k)
      vertices.push_back(VertexRecord{x + jitter(random), y + jitter(random), jitter(random), 0});
  }
  // Shuffling scatters each cluster across both halves, so many queries have close neighbours that
  // were added and others that were not.
  std::shuffle(vertices.begin(), vertices.end(), random);
  expectSameAnswersAsScan(vertices);
}

TEST_P(NearPointSetAnswersAsAScan, OnCellEdgesAndDegenerateValues) {
  std::vector<VertexRecord> vertices;
  // A grid at the cell size and just off it, where rounding of the cell number matters.
  for (int i = -20; i <= 20; ++i) {
    for (const double offset : {0.0, 1e-12, -1e-12, 0.0005}) {
      // Offsets of 1e-12 either side of each multiple of 0.002 land just on either side of where a
      // cell number would round.
      const double x = i * 0.002 + offset;
      vertices.push_back(VertexRecord{x, 4500000.0 + x, 0, 0});
      vertices.push_back(VertexRecord{-x, -0.0, 0, 0});
    }
  }
  const double inf = std::numeric_limits<double>::infinity();
  for (const VertexRecord v :
       {VertexRecord{1e16, 0, 0, 0}, VertexRecord{1e16 + 2, 0, 0, 0}, VertexRecord{0, -1e300, 0, 0},
        VertexRecord{inf, 0, 0, 0}, VertexRecord{std::nan(""), 0, 0, 0}, VertexRecord{-inf, inf, 0, 0}}) {
    // Each extreme goes both first, so it is added, and last, so it is also asked about as a
    // vertex never added.
    vertices.insert(vertices.begin(), v);
    vertices.push_back(v);
  }
  expectSameAnswersAsScan(vertices);
}

INSTANTIATE_TEST_SUITE_P(
    Tests, NearPointSetAnswersAsAScan,
    testing::Values(NearCase{"same_point_3d", SamePoint3D},
                    NearCase{"strictly_within_in_plan",
                             [](const VertexRecord& a, const VertexRecord& b) { return SamePoint(a, b, false); }},
                    NearCase{"find_point_box",
                             [](const VertexRecord& stored, const VertexRecord& query) {
                               return InFindPointBox(stored, query.X, query.Y, PointTolerance, 0);
                             }}),
    [](const testing::TestParamInfo<NearCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
