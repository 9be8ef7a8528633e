#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"
#include "surface/support/status.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/plan_point_lookup.h"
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

// Calls visit(x, y) for vertex 1 and then vertex 2 of every line, in order.
template <class Visit>
void forEachLineEnd(const Collection<PointList>& lines, Visit&& visit) {
  for (const auto& line : lines) {
    for (std::int32_t k = 1; k <= 2; ++k) {
      double x = 0, y = 0, z = 0;
      line->GetPoint(k, x, y, z);
      visit(x, y);
    }
  }
}

// Every plan position the merging can add or look up: the points of both surfaces and
// the ends of the overlay lines. Neither set outgrows it: each takes the other's points
// and the line ends at most once.
std::vector<VertexRecord> mergingReach(const PointList& points1, const PointList& points2,
                                       const Collection<PointList>& lines) {
  std::vector<VertexRecord> reach(1);
  for (const PointList* list : {&points1, &points2}) {
    for (std::int32_t i = 1; i <= list->count; ++i) {
      VertexRecord v;
      list->GetPoint(i, v.X, v.Y, v.Z);
      reach.push_back(v);
    }
  }
  forEachLineEnd(lines, [&](double x, double y) { reach.push_back(VertexRecord{x, y, 0, 0}); });
  return reach;
}

std::shared_ptr<TriangleMesh> triangulate(EnabledOnEntry& enabled, const MergedPoints& points,
                                          const std::shared_ptr<Collection<PointList>>& lines) {
  std::shared_ptr<TriangleMesh> surface;
  enabled.Quietly([&] {
    const std::shared_ptr<PointList> list = points.ToPointList();
    Triangulator triangulator;
    triangulator.Initialise(*list, lines);
    surface = triangulator.GetTriangleMesh(longestSide);
  });
  return surface;
}

}  // namespace

void TriangleMesh::CutAndFillVolumes(const std::shared_ptr<TriangleMesh>& InputMesh, double /*BaseElevation*/,
                                     std::shared_ptr<TriangleMesh>& retM1, std::shared_ptr<TriangleMesh>& retM2,
                                     std::shared_ptr<Collection<PointList>>& Constraints, double& vCut,
                                     double& vFill) {
  std::shared_ptr<TriangleMesh> copy1 = Clone();
  std::shared_ptr<TriangleMesh> copy2 = needed(InputMesh).Clone();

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
  std::shared_ptr<Collection<PointList>> lines;
  clipped1.Mesh_Intersects_Mesh_2D(copy2, lines);

  // ==== Two point sets of the same plan positions ====
  const std::shared_ptr<PointList> points1 = clipped1.GetPointList();
  const std::shared_ptr<PointList> points2 = clipped2.GetPointList();
  const std::vector<VertexRecord> reach = mergingReach(*points1, *points2, *lines);
  MergedPoints set1(*points1, reach);
  MergedPoints set2(*points2, reach);
  const std::int32_t inputPositions = set2.Positions();

  // The line ends that lie on the first surface.
  phase("CAF_STEP1");
  forEachLineEnd(*lines, [&](double x, double y) {
    if (set1.Finds(x, y)) return;
    const double z = clipped1.InterpolateZ(x, y, offSurface);
    if (z != offSurface) set1.Append(x, y, z);
  });

  // The first set's points on the second surface join the second set; the others go.
  phase("CAF_STEP2");
  for (std::int32_t k = 0; k < set1.Positions(); ++k) {
    if (set1.Removed(k)) continue;
    const VertexRecord& v = set1.At(k);
    if (set2.Finds(v.X, v.Y)) continue;
    if (clipped2.TriangleAt(v.X, v.Y) != 0) {
      set2.Append(v.X, v.Y, clipped2.InterpolateZ(v.X, v.Y, 0));
    } else {
      set1.Remove(k);
    }
  }

  // The second surface's own points on the first surface join the first set; the
  // others go.
  phase("CAF_STEP3");
  for (std::int32_t k = 0; k < inputPositions; ++k) {
    const VertexRecord& v = set2.At(k);
    if (set1.Finds(v.X, v.Y)) continue;
    if (clipped1.TriangleAt(v.X, v.Y) != 0) {
      set1.Append(v.X, v.Y, clipped1.InterpolateZ(v.X, v.Y, 0));
    } else {
      set2.Remove(k);
    }
  }

  phase("CAF_TRIANGULATING_STEP1");
  const std::shared_ptr<TriangleMesh> result1 = triangulate(enabled, set1, lines);

  // The line ends join the second set wherever they lie: off the second surface at 0.
  phase("CAF_STEP4");
  forEachLineEnd(*lines, [&](double x, double y) {
    if (!set2.Finds(x, y)) set2.Append(x, y, clipped2.InterpolateZ(x, y, 0));
  });

  phase("CAF_TRIANGULATING_STEP2");
  const std::shared_ptr<TriangleMesh> result2 = triangulate(enabled, set2, lines);

  // ==== Volumes, triangle by triangle ====
  phase("CAF_CALC_VOLUME");
  const TriangleMesh& surface1 = needed(result1);
  const TriangleMesh& surface2 = needed(result2);
  double xCentre = 0, yCentre = 0, radius = 0;  // a degenerate triangle keeps the last centre
  for (std::int32_t i = 1; i <= surface1.TriangleCount; ++i) {
    surface1.GetBestFitInscribedCircle(i, xCentre, yCentre, radius);
    const std::int32_t j = surface2.TriangleAt(xCentre, yCentre);
    if (j == 0) continue;
    double area1 = 0, perimeter1 = 0, volume1 = 0;
    surface1.TriangleInfo(i, area1, perimeter1, volume1, 0);
    double area2 = 0, perimeter2 = 0, volume2 = 0;
    surface2.TriangleInfo(j, area2, perimeter2, volume2, 0);
    if (volume1 > volume2) {
      vFill = vFill + (volume1 - volume2);
    } else if (volume1 < volume2) {
      vCut = vCut + (volume2 - volume1);
    }
  }

  phase("IDLE");
  retM1 = result1;
  retM2 = result2;
  Constraints = lines;
}

}  // namespace qorven
