// Builds surfaces of up to a million points, with and without constraints, and
// reports the time and the process's peak memory per point. When CGAL is installed
// its constrained Delaunay triangulation runs on the same inputs, for comparison.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/triangulator.h"

#ifdef QORVEN_BENCH_CGAL
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#endif

namespace {

using namespace qorven;

struct Input {
  std::shared_ptr<PointList> points;
  std::shared_ptr<Collection<PointList>> constraints = std::make_shared<Collection<PointList>>();
  std::vector<SpaceSegment> segments;  // break lines of two vertices, given flat
};

std::shared_ptr<PointList> randomPoints(std::int32_t n, double size, std::uint32_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> coordinate(0, size);
  auto points = std::make_shared<PointList>();
  for (std::int32_t i = 0; i < n; ++i) {
    const double x = coordinate(random), y = coordinate(random);
    points->AddVertex(x, y, 100 + 0.01 * x + 5 * std::sin(y / 50));
  }
  return points;
}

// The edges of the surface of the points, each once, as segments: the overlay's break
// lines are edges of the two surfaces it compares. Every inner edge is listed; of the
// hull's edges, which come in one direction only, about half.
std::vector<SpaceSegment> edgesOf(const PointList& points) {
  PointList copy = points;
  Triangulator triangulator;
  triangulator.Initialise(copy, nullptr);
  const auto mesh = triangulator.GetTriangleMesh(1E+30);
  std::vector<SpaceSegment> segments;
  for (std::int32_t t = 1; mesh && t <= mesh->TriangleCount; ++t) {
    std::array<SpacePoint, 3> c;
    mesh->GetTriangle(t, c[0].X, c[0].Y, c[0].Z, c[1].X, c[1].Y, c[1].Z, c[2].X, c[2].Y, c[2].Z);
    for (int k = 0; k < 3; ++k) {
      const SpacePoint& a = c[static_cast<std::size_t>(k)];
      const SpacePoint& b = c[static_cast<std::size_t>((k + 1) % 3)];
      // An inner edge comes once in each direction; a hull edge once at all, and stays
      // only when it runs this way.
      if (std::pair{a.X, a.Y} < std::pair{b.X, b.Y}) segments.push_back(SpaceSegment{a, b});
    }
  }
  return segments;
}

std::shared_ptr<PointList> polyline(cEnumModel model) {
  auto line = std::make_shared<PointList>();
  line->Model = model;
  return line;
}

// A closed ring of `corners` vertices around (cx, cy).
std::shared_ptr<PointList> ring(cEnumModel model, double cx, double cy, double radius, int corners) {
  auto list = polyline(model);
  for (int k = 0; k <= corners; ++k) {
    const double a = 2 * 3.141592653589793 * (k % corners) / corners;
    list->AddVertex(cx + radius * std::cos(a), cy + radius * std::sin(a), 100);
  }
  return list;
}

const Input& input(const std::string& name) {
  static std::map<std::string, Input> inputs;
  auto found = inputs.find(name);
  if (found != inputs.end()) return found->second;
  Input in;
  if (name == "random_1e5") {
    in.points = randomPoints(100000, 3000, 1);
  } else if (name == "random_1e6") {
    in.points = randomPoints(1000000, 10000, 2);
  } else if (name == "grid_1000x1000") {
    in.points = std::make_shared<PointList>();
    for (int j = 0; j < 1000; ++j) {
      for (int i = 0; i < 1000; ++i) in.points->AddVertex(i, j, 100 + 0.01 * i);
    }
  } else if (name == "random_1e6_breaklines_1e4") {
    in.points = randomPoints(1000000, 10000, 3);
    // 100 wavy roads across the survey, 100 segments each, far enough apart not to cross.
    for (int road = 0; road < 100; ++road) {
      auto line = polyline(cspath);
      for (int k = 0; k <= 100; ++k) {
        const double x = 50 + k * 99.0;
        line->AddVertex(x, 45 + road * 99.0 + 20 * std::sin(x / 700 + road), 101);
      }
      in.constraints->Add(line);
    }
  } else if (name == "random_1e6_long_breaklines") {
    in.points = randomPoints(1000000, 10000, 5);
    // 20 single segments across the whole survey, each crossing about a thousand triangles.
    for (int k = 0; k < 20; ++k) {
      auto line = polyline(cspath);
      line->AddVertex(100.5, 250.5 + k * 500, 101);
      line->AddVertex(9900.5, 400.5 + k * 500, 101);
      in.constraints->Add(line);
    }
  } else if (name == "random_1e6_own_edges") {
    // Like the overlay's triangulations: nearly every segment is already an edge.
    in.points = randomPoints(1000000, 10000, 6);
    in.segments = edgesOf(*in.points);
  } else if (name == "random_1e6_half_edges") {
    // The edges of every other point's surface: each crosses a few edges.
    in.points = randomPoints(1000000, 10000, 7);
    PointList half;
    for (std::int32_t i = 1; i <= in.points->count; i += 2) {
      double x = 0, y = 0, z = 0;
      in.points->GetPoint(i, x, y, z);
      half.AddVertex(x, y, z);
    }
    in.segments = edgesOf(half);
  } else if (name == "random_1e5_boundary_holes") {
    in.points = randomPoints(100000, 3000, 4);
    in.constraints->Add(ring(csHull, 1500, 1500, 1400, 400));
    for (int h = 0; h < 20; ++h) {
      in.constraints->Add(ring(csHole, 600 + (h % 5) * 450, 600 + (h / 5) * 450, 120, 24));
    }
  }
  return inputs.emplace(name, in).first->second;
}

void reportMemory(benchmark::State& state, std::int32_t points) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["points"] = points;
  state.counters["peak_bytes_per_point"] = static_cast<double>(usage.ru_maxrss) * 1024.0 / points;
}

void triangulate(benchmark::State& state, const std::string& name) {
  const Input& in = input(name);
  std::int32_t triangles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PointList points = *in.points;  // Initialise appends the constraint vertices
    state.ResumeTiming();
    Triangulator triangulator;
    triangulator.Initialise(points, in.constraints, in.segments);
    const auto mesh = triangulator.GetTriangleMesh(1E+30);
    triangles = mesh ? mesh->TriangleCount : 0;
  }
  state.counters["triangles"] = triangles;
  reportMemory(state, in.points->count);
}

#ifdef QORVEN_BENCH_CGAL
void triangulateWithCgal(benchmark::State& state, const std::string& name) {
  using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
  using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel>;
  const Input& in = input(name);
  std::vector<Kernel::Point_2> points;
  for (std::int32_t i = 1; i <= in.points->count; ++i) {
    double x, y, z;
    in.points->GetPoint(i, x, y, z);
    points.emplace_back(x, y);
  }
  std::size_t faces = 0;
  for (auto _ : state) {
    Cdt cdt;
    cdt.insert(points.begin(), points.end());
    for (const auto& list : *in.constraints) {
      std::vector<Kernel::Point_2> vertices;
      for (std::int32_t i = 1; i <= list->count; ++i) {
        double x, y, z;
        list->GetPoint(i, x, y, z);
        vertices.emplace_back(x, y);
      }
      cdt.insert_constraint(vertices.begin(), vertices.end());
    }
    for (const SpaceSegment& s : in.segments) {
      cdt.insert_constraint(Kernel::Point_2(s.Start.X, s.Start.Y), Kernel::Point_2(s.End.X, s.End.Y));
    }
    faces = cdt.number_of_faces();
  }
  state.counters["triangles"] = static_cast<double>(faces);
  reportMemory(state, in.points->count);
}
#endif

void registerAll() {
  for (const char* name : {"random_1e5", "random_1e5_boundary_holes", "random_1e6", "grid_1000x1000",
                           "random_1e6_breaklines_1e4", "random_1e6_long_breaklines", "random_1e6_own_edges",
                           "random_1e6_half_edges"}) {
    benchmark::RegisterBenchmark((std::string("Triangulator/") + name).c_str(), triangulate, std::string(name))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
#ifdef QORVEN_BENCH_CGAL
    benchmark::RegisterBenchmark((std::string("CGAL/") + name).c_str(), triangulateWithCgal, std::string(name))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
#endif
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
