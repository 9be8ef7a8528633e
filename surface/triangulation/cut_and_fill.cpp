#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"
#include "surface/support/status.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/overlay_lines.h"
#include "surface/triangulation/plan_point_lookup.h"
#include "surface/triangulation/repeated_positions.h"
#include "surface/triangulation/triangulator.h"

namespace qorven {

namespace {

// The elevation that marks a line end off the first surface.
constexpr double offSurface = NoValue;
// The longest side of the common triangulations.
constexpr double longestSide = 1000;

// Holds Enabled of ActiveStatus to the value it had on entry: nested work runs with it
// off, it is set back after each piece of it, and once more on every way out, failures
// included. The value read on entry is the one restored, so a change that an event
// handler makes meanwhile is undone (SilencedStatus would restore the value of the
// moment each nested piece starts).
class EnabledOnEntry {
 public:
  EnabledOnEntry() : saved_(ActiveStatus().Enabled) {}
  ~EnabledOnEntry() { ActiveStatus().Enabled = saved_; }
  EnabledOnEntry(const EnabledOnEntry&) = delete;
  EnabledOnEntry& operator=(const EnabledOnEntry&) = delete;

  template <class Work>
  void Quietly(Work&& work) {
    ActiveStatus().Enabled = false;
    work();
    ActiveStatus().Enabled = saved_;
  }

 private:
  bool saved_;
};

// One of the two point sets that the merging builds: the vertices in the order they
// were appended, some of them removed. Removing a vertex keeps the others where they
// are, so a walk by position visits what a walk by index over the list would, and a
// vertex appended takes as T the count after it, as AddVertex gives it.
class MergedPoints {
 public:
  // The points of `list`. The set can grow to as many vertices as `reach` holds, every
  // one at a position of it (see PlanPointLookup).
  MergedPoints(const PointList& list, const std::vector<VertexRecord>& reach) : lookup_(reach) {
    for (std::int32_t i = 1; i <= list.count; ++i) {
      VertexRecord v;
      list.GetPoint(i, v.X, v.Y, v.Z, v.T);
      place(v);
    }
  }

  std::int32_t Positions() const { return static_cast<std::int32_t>(vertices_.size()); }
  bool Removed(std::int32_t position) const { return removed_[static_cast<std::size_t>(position)]; }
  const VertexRecord& At(std::int32_t position) const { return vertices_[static_cast<std::size_t>(position)]; }

  void Append(double x, double y, double z) { place(VertexRecord{x, y, z, static_cast<double>(count_ + 1)}); }

  void Remove(std::int32_t position) {
    removed_[static_cast<std::size_t>(position)] = true;
    lookup_.Remove(position + 1);
    --count_;
  }

  // Whether FindPoint(x, y, 0.001, 0) on the set finds a point.
  bool Finds(double x, double y) const { return lookup_.Finds(x, y); }

  // The set as a point list: its vertices in order, with the extents that appending
  // every vertex ever appended gives (removing a vertex does not shrink them).
  std::shared_ptr<PointList> ToPointList() const {
    auto list = std::make_shared<PointList>();
    for (std::size_t k = 0; k < vertices_.size(); ++k) {
      const VertexRecord& v = vertices_[k];
      if (!removed_[k]) list->AddVertex(v.X, v.Y, v.Z, v.T);
    }
    for (std::size_t k = 0; k < vertices_.size(); ++k) {
      const VertexRecord& v = vertices_[k];
      if (!removed_[k]) continue;
      list->AddVertex(v.X, v.Y, v.Z, v.T);
      list->RemovePoint(list->count);
    }
    return list;
  }

 private:
  void place(const VertexRecord& v) {
    vertices_.push_back(v);
    removed_.push_back(false);
    ++count_;
    lookup_.Add(Positions(), v);
  }

  std::vector<VertexRecord> vertices_;
  std::vector<bool> removed_;
  std::int32_t count_ = 0;
  PlanPointLookup lookup_;
};

TriangleMesh& needed(const std::shared_ptr<TriangleMesh>& mesh) {
  if (!mesh) Raise(errObjectNotSet);
  return *mesh;
}

bool hasDuplicatePoints(const TriangleMesh& surface) {
  return surface.GetPointList()->CheckForDuplicates(PointTolerance, false, true) > 0;
}

// Calls visit(x, y) for the start and then the end of every line, in order.
template <class Visit>
void forEachLineEnd(std::span<const SpaceSegment> lines, Visit&& visit) {
  for (const SpaceSegment& line : lines) {
    visit(line.Start.X, line.Start.Y);
    visit(line.End.X, line.End.Y);
  }
}

// Every plan position the merging can add or look up: the points of both surfaces and
// the ends of the overlay lines, each end once. Neither set outgrows it: each takes the
// other's points and each line end at most once.
std::vector<VertexRecord> mergingReach(const PointList& points1, const PointList& points2,
                                       std::span<const SpaceSegment> lines) {
  std::vector<VertexRecord> reach(1);
  reach.reserve(1 + static_cast<std::size_t>(std::max(points1.count, 0)) +
                static_cast<std::size_t>(std::max(points2.count, 0)) + 2 * lines.size());
  for (const PointList* list : {&points1, &points2}) {
    for (std::int32_t i = 1; i <= list->count; ++i) {
      VertexRecord v;
      list->GetPoint(i, v.X, v.Y, v.Z);
      reach.push_back(v);
    }
  }
  const std::size_t firstEnd = reach.size();
  forEachLineEnd(lines, [&](double x, double y) { reach.push_back(VertexRecord{x, y, 0, 0}); });
  DropRepeatedPositions(reach, firstEnd);
  return reach;
}

// The merging's two point sets: at first the points of each surface, with room for every
// position the merging can add.
std::pair<std::unique_ptr<MergedPoints>, std::unique_ptr<MergedPoints>> mergedSets(
    const TriangleMesh& first, const TriangleMesh& second, std::span<const SpaceSegment> lines) {
  const std::shared_ptr<PointList> points1 = first.GetPointList();
  const std::shared_ptr<PointList> points2 = second.GetPointList();
  const std::vector<VertexRecord> reach = mergingReach(*points1, *points2, lines);
  return {std::make_unique<MergedPoints>(*points1, reach), std::make_unique<MergedPoints>(*points2, reach)};
}

// The set triangulated with the lines as break lines. The set, and then its point list,
// are let go as soon as the next step has taken them: the triangulation needs the room.
std::shared_ptr<TriangleMesh> triangulate(EnabledOnEntry& enabled, std::unique_ptr<MergedPoints> points,
                                          std::span<const SpaceSegment> lines) {
  std::shared_ptr<TriangleMesh> surface;
  enabled.Quietly([&] {
    Triangulator triangulator;
    {
      const std::shared_ptr<PointList> list = points->ToPointList();
      points.reset();
      triangulator.Initialise(*list, nullptr, lines);
    }
    surface = triangulator.TakeTriangleMesh(longestSide);
  });
  return surface;
}

// The difference in elevation between two surfaces over the triangles of their common
// triangulation. Each triangle is measured on the triangle of each surface under its
// centroid, whose plane holds over all of it: the difference of the two planes is linear,
// so its integral over the part of the triangle where it keeps one sign is that part's
// area times the mean of its corner values. Exact for planar pieces, whatever the
// elevations and the orientation of the triangles; a triangle outside either surface
// counts nothing.
class SurfaceDifference {
 public:
  SurfaceDifference(const TriangleMesh& first, const TriangleMesh& second) : first_(first), second_(second) {}

  // Adds the volume where the first surface lies above the second over t to `above`,
  // and where it lies below to `below`.
  void Add(const TriangleRecord& t, double& above, double& below) const {
    const double area = std::fabs((t.V2.X - t.V1.X) * (t.V3.Y - t.V1.Y) - (t.V3.X - t.V1.X) * (t.V2.Y - t.V1.Y)) / 2;
    if (!(area > 0)) return;
    const double x = (t.V1.X + t.V2.X + t.V3.X) / 3;
    const double y = (t.V1.Y + t.V2.Y + t.V3.Y) / 3;
    const std::int32_t i = first_.TriangleAt(x, y);
    if (i == 0) return;
    const std::int32_t j = second_.TriangleAt(x, y);
    if (j == 0) return;
    std::array<double, 3> d{};
    std::size_t k = 0;
    for (const VertexRecord* v : {&t.V1, &t.V2, &t.V3}) {
      d[k++] = first_.GetZ(i, v->X, v->Y) - second_.GetZ(j, v->X, v->Y);
    }
    above += area * positiveMean(d);
    for (double& value : d) value = -value;
    below += area * positiveMean(d);
  }

 private:
  // The mean over a triangle of the positive part of the linear function that takes the
  // values d at its corners.
  static double positiveMean(std::array<double, 3> d) {
    std::sort(d.begin(), d.end(), std::greater<>());
    const double mean = (d[0] + d[1] + d[2]) / 3;
    if (d[2] >= 0) return mean;
    if (d[0] <= 0) return 0;
    // One corner above zero: the positive part is the triangle cut off at that corner,
    // whose sides are the fractions d0 / (d0 - dk) of the triangle's.
    if (d[1] <= 0) return d[0] * (d[0] / (d[0] - d[1])) * (d[0] / (d[0] - d[2])) / 3;
    // One corner below zero: the whole less the negative triangle cut off there.
    return mean + -d[2] * (d[2] / (d[2] - d[0])) * (d[2] / (d[2] - d[1])) / 3;
  }

  const TriangleMesh& first_;
  const TriangleMesh& second_;
};

}  // namespace

void TriangleMesh::CutAndFillVolumes(const std::shared_ptr<TriangleMesh>& InputMesh, double /*BaseElevation*/,
                                     std::shared_ptr<TriangleMesh>& retM1, std::shared_ptr<TriangleMesh>& retM2,
                                     std::shared_ptr<Collection<PointList>>& Constraints, double& vCut,
                                     double& vFill) {
  // The two surfaces as they are; the copies below give way to the clipped ones.
  std::shared_ptr<TriangleMesh> own1 = Clone();
  std::shared_ptr<TriangleMesh> own2 = needed(InputMesh).Clone();
  std::shared_ptr<TriangleMesh> copy1 = own1;
  std::shared_ptr<TriangleMesh> copy2 = own2;

  // ==== Refusal of points that stand within 0.001 of each other in plan ====
  if (hasDuplicatePoints(*copy1)) {
    Host().MessageBox("Punti doppi sulla 1\u00B0 mesh, impossibile continuare", vbOKOnly, "");
    return;
  }
  if (hasDuplicatePoints(*copy2)) {
    Host().MessageBox("Punti doppi sulla 2\u00B0 mesh, impossibile continuare", vbOKOnly, "");
    return;
  }

  EnabledOnEntry enabled;
  const auto phase = [](const char* code) { ActiveStatus().SendPhase(code); };

  // ==== Both copies clipped to the common outline ====
  phase("OPTIMIZING_MESHES");
  enabled.Quietly([&] { Triangulator().OptimizeMeshes(copy1, copy2); });

  // ==== Overlay lines ====
  phase("MESH_INTERSECTIONS");
  const TriangleMesh& clipped1 = needed(copy1);
  const TriangleMesh& clipped2 = needed(copy2);
  std::vector<SpaceSegment> lines = clipped1.planOverlayLines(clipped2);

  // ==== Two point sets of the same plan positions ====
  auto [set1, set2] = mergedSets(clipped1, clipped2, lines);
  const std::int32_t inputPositions = set2->Positions();

  // The line ends that lie on the first surface.
  phase("CAF_STEP1");
  forEachLineEnd(lines, [&](double x, double y) {
    if (set1->Finds(x, y)) return;
    const double z = clipped1.InterpolateZ(x, y, offSurface);
    if (z != offSurface) set1->Append(x, y, z);
  });

  // The first set's points on the second surface join the second set; the others go.
  phase("CAF_STEP2");
  for (std::int32_t k = 0; k < set1->Positions(); ++k) {
    if (set1->Removed(k)) continue;
    const VertexRecord& v = set1->At(k);
    if (set2->Finds(v.X, v.Y)) continue;
    if (clipped2.TriangleAt(v.X, v.Y) != 0) {
      set2->Append(v.X, v.Y, clipped2.InterpolateZ(v.X, v.Y, 0));
    } else {
      set1->Remove(k);
    }
  }

  // The second surface's own points on the first surface join the first set; the
  // others go.
  phase("CAF_STEP3");
  for (std::int32_t k = 0; k < inputPositions; ++k) {
    const VertexRecord& v = set2->At(k);
    if (set1->Finds(v.X, v.Y)) continue;
    if (clipped1.TriangleAt(v.X, v.Y) != 0) {
      set1->Append(v.X, v.Y, clipped1.InterpolateZ(v.X, v.Y, 0));
    } else {
      set2->Remove(k);
    }
  }

  // Each clipped surface goes once its last step is done; the surfaces as they were stay
  // for the volumes.
  copy1.reset();
  phase("CAF_TRIANGULATING_STEP1");
  const std::shared_ptr<TriangleMesh> result1 = triangulate(enabled, std::move(set1), lines);

  // The line ends join the second set wherever they lie: off the second surface at 0.
  phase("CAF_STEP4");
  forEachLineEnd(lines, [&](double x, double y) {
    if (!set2->Finds(x, y)) set2->Append(x, y, clipped2.InterpolateZ(x, y, 0));
  });

  copy2.reset();
  phase("CAF_TRIANGULATING_STEP2");
  const std::shared_ptr<TriangleMesh> result2 = triangulate(enabled, std::move(set2), lines);

  // ==== Volumes, triangle by triangle ====
  phase("CAF_CALC_VOLUME");
  const TriangleMesh& surface1 = needed(result1);
  needed(result2);
  double above = 0, below = 0;
  {
    const SurfaceDifference difference(*own1, *own2);
    for (const TriangleRecord& t : surface1.triangles()) difference.Add(t, above, below);
  }
  // The lines as callers receive them outweigh everything else: the working surfaces and
  // the compact lines make room for them.
  own1.reset();
  own2.reset();
  std::shared_ptr<Collection<PointList>> overlayLines = BreakLinesOf(lines);
  std::vector<SpaceSegment>().swap(lines);
  vFill = vFill + above;
  vCut = vCut + below;

  phase("IDLE");
  retM1 = result1;
  retM2 = result2;
  Constraints = std::move(overlayLines);
}

}  // namespace qorven
