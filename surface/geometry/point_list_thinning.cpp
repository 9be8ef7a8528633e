#include "surface/geometry/point_list.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "surface/geometry/cell_hash.h"
#include "surface/geometry/plane_geometry.h"
#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"
#include "surface/support/rounding.h"
#include "surface/support/status.h"
#include "surface/support/table_access.h"

namespace qorven {

namespace {

// T of a vertex that Decimate, CheckForDuplicates or Reduce mode 1 drops.
constexpr double thinnedMark = -1;
// T of a vertex that Reduce modes 2 and 3 drop.
constexpr double reducedMark = NoValue;

// Seconds between two passes of the message loop while Decimate rebuilds the table.
constexpr double messageLoopInterval = 0.03;

// When two vertices count as near.
struct Nearness {
  enum class Test { Box, DistanceBelow, DistanceAtMost };

  Test test;
  double halfX;  // the box's half-widths; for the distance tests both are the radius
  double halfY;
  std::optional<double> halfZ;  // box only: Z is compared too

  // a is the earlier vertex.
  bool operator()(const VertexRecord& a, const VertexRecord& b) const {
    switch (test) {
      case Test::Box:
        return std::fabs(a.X - b.X) < halfX && std::fabs(a.Y - b.Y) < halfY &&
               (!halfZ || std::fabs(a.Z - b.Z) < *halfZ);
      case Test::DistanceBelow: return PointDistance2D(a, b) < halfX;
      case Test::DistanceAtMost: return PointDistance2D(a, b) <= halfX;
    }
    return false;
  }

  // A bound <= 0 or NaN lets no two vertices be near.
  bool possible() const { return halfX > 0 && halfY > 0 && (!halfZ || *halfZ > 0); }

  // Every near pair differs by at most the half-widths on each axis (a distance below or
  // at r has each difference at most r), so the cells of the box hold every candidate.
  CellHash grid(const std::vector<VertexRecord>& table, std::int32_t n) const {
    return CellHash(table, n, halfX, halfY, halfZ);
  }
};

Nearness squareBox(double radius, bool verifyZ) {
  return Nearness{Nearness::Test::Box, radius, radius, verifyZ ? std::optional<double>(radius) : std::nullopt};
}

// The number of vertices to scan: count, or 0 when negative. Raises Subscript out of
// range (9) when the table is shorter (a client wrote count).
std::int32_t scannedCount(const std::vector<VertexRecord>& table, std::int32_t count) {
  if (count > 0 && static_cast<std::size_t>(count) >= table.size()) Raise(errSubscriptOutOfRange);
  return std::max(count, 0);
}

// Visits vertices 1..n in order. A vertex whose T is leftOut is left out: never compared,
// never kept. Any other vertex joins the earliest kept vertex before it that is near it,
// or else is kept. This is the pairwise scan "for each kept vertex i, mark every later
// unmarked vertex near it", with the candidates drawn from a cell hash of the kept ones.
// Returns owner, where owner[j] is the vertex that j joined, 0 when j was kept or left
// out. With stopAtFirst, returns as soon as one vertex has joined.
std::vector<std::int32_t> joinEarliestKept(const std::vector<VertexRecord>& table, std::int32_t n,
                                           const Nearness& near, std::optional<double> leftOut, bool stopAtFirst) {
  std::vector<std::int32_t> owner(static_cast<std::size_t>(n) + 1, 0);
  if (!near.possible()) return owner;
  CellHash kept = near.grid(table, n);
  for (std::int32_t j = 1; j <= n; ++j) {
    if (j + CellHash::PrefetchAhead <= n) kept.Prefetch(table[static_cast<std::size_t>(j + CellHash::PrefetchAhead)]);
    const VertexRecord& v = table[static_cast<std::size_t>(j)];
    if (leftOut && v.T == *leftOut) continue;
    std::int32_t earliest = 0;
    kept.Search(v, [&](std::int32_t i) {
      if ((earliest == 0 || i < earliest) && near(table[static_cast<std::size_t>(i)], v)) earliest = i;
      return false;
    });
    if (earliest == 0) {
      kept.Insert(j, v);
      continue;
    }
    owner[static_cast<std::size_t>(j)] = earliest;
    if (stopAtFirst) break;
  }
  return owner;
}

// For each vertex i of 1..n whose T is not leftOut: whether some later vertex whose T is
// not leftOut is near it.
std::vector<char> nearLaterVertex(const std::vector<VertexRecord>& table, std::int32_t n, const Nearness& near,
                                  double leftOut) {
  std::vector<char> found(static_cast<std::size_t>(n) + 1, 0);
  CellHash later = near.grid(table, n);
  for (std::int32_t i = n; i >= 1; --i) {
    const VertexRecord& v = table[static_cast<std::size_t>(i)];
    if (v.T == leftOut) continue;
    found[static_cast<std::size_t>(i)] =
        later.Search(v, [&](std::int32_t j) { return near(v, table[static_cast<std::size_t>(j)]); });
    later.Insert(i, v);
  }
  return found;
}

void flagPointSetDeleted(PropertyTables& properties, std::size_t index) {
  if (static_cast<std::int64_t>(index) <= properties.SetCount && index < properties.Sets.size()) {
    properties.Sets[index].Deleted = true;
  }
}

// Gives each kept vertex that others joined the mean of its group: its own coordinates,
// then those of the vertices that joined it in index order, summed and divided by the
// group size. Every coordinate read is an original one: a vertex that joins is never kept.
void averageGroups(std::vector<VertexRecord>& table, const std::vector<std::int32_t>& owner) {
  std::vector<VertexRecord> sums(owner.size());
  std::vector<std::int32_t> sizes(owner.size(), 0);
  for (std::size_t j = 1; j < owner.size(); ++j) {
    const auto i = static_cast<std::size_t>(owner[j]);
    if (i == 0) continue;
    VertexRecord& sum = sums[i];
    if (sizes[i] == 0) {
      sum = table[i];
      sizes[i] = 1;
    }
    sum.X += table[j].X;
    sum.Y += table[j].Y;
    sum.Z += table[j].Z;
    ++sizes[i];
  }
  for (std::size_t i = 1; i < owner.size(); ++i) {
    if (sizes[i] < 2) continue;
    table[i].X = sums[i].X / sizes[i];
    table[i].Y = sums[i].Y / sizes[i];
    table[i].Z = sums[i].Z / sizes[i];
  }
}

// Lets the program's message loop run at most once per interval, so that a long loop
// stays responsive without paying for a pass per item. The interval starts at
// construction and runs from the end of each pass.
class MessageLoopPacer {
 public:
  MessageLoopPacer() : next_(Host().Seconds() + messageLoopInterval) {}

  void Poll() {
    if (Host().Seconds() < next_) return;
    Host().DoEvents();
    next_ = Host().Seconds() + messageLoopInterval;
  }

 private:
  double next_;
};

// Reports i of total (total > 0) as a percentage, rounded half to even, at most 100.
void reportProgress(std::int32_t i, std::int32_t total) {
  std::int32_t percent = std::min(RoundToInt32(static_cast<double>(i) / total * 100), 100);
  ActiveStatus().SendEvents(percent);
}

// Clears a pending cancel request; tells whether there was one.
bool takeCancelRequest() {
  if (!CancelRequested) return false;
  CancelRequested = false;
  return true;
}

// The vertices that the marking pass of Reduce marks at each step i: mode 2 marks the
// later vertices that joined vertex i, mode 3 vertex i itself when no later vertex lies
// within the radius. Decided before the pass, which then only reports, polls and marks.
struct MarkingPlan {
  std::vector<std::int32_t> first;  // first vertex marked at step i; 0 = none
  std::vector<std::int32_t> next;   // next vertex marked at the same step

  MarkingPlan(const std::vector<VertexRecord>& table, std::int32_t n, std::int32_t Mode, std::int32_t r)
      : first(static_cast<std::size_t>(n) + 1, 0), next(static_cast<std::size_t>(n) + 1, 0) {
    const auto radius = static_cast<double>(r);
    if (Mode == 2) {
      const Nearness near{Nearness::Test::DistanceBelow, radius, radius, std::nullopt};
      const std::vector<std::int32_t> owner = joinEarliestKept(table, n, near, reducedMark, false);
      for (std::int32_t j = n; j >= 1; --j) {  // backwards, so each step lists its vertices in order
        const auto i = static_cast<std::size_t>(owner[static_cast<std::size_t>(j)]);
        if (i == 0) continue;
        next[static_cast<std::size_t>(j)] = first[i];
        first[i] = j;
      }
    } else {
      const Nearness near{Nearness::Test::DistanceAtMost, radius, radius, std::nullopt};
      const std::vector<char> nearLater = nearLaterVertex(table, n, near, reducedMark);
      for (std::int32_t i = 1; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (table[k].T != reducedMark && !nearLater[k]) first[k] = i;
      }
    }
  }
};

}  // namespace

void PointList::markJoined(const std::vector<std::int32_t>& owner, double mark) {
  for (std::size_t j = 1; j < owner.size(); ++j) {
    if (owner[j] == 0) continue;
    vertexTable_[j].T = mark;
    flagPointSetDeleted(properties_, j);
  }
}

void PointList::keepUnmarked(std::int32_t n, double mark, bool letMessageLoopRun) {
  std::vector<VertexRecord> kept;
  kept.reserve(static_cast<std::size_t>(n) + 1);
  kept.push_back(vertexTable_.empty() ? VertexRecord{} : vertex(0));
  std::optional<MessageLoopPacer> pacer;
  if (letMessageLoopRun) pacer.emplace();
  for (std::int32_t i = 1; i <= n; ++i) {
    // Read afresh: the message loop may run other calls on this list.
    const VertexRecord v = vertex(i);
    if (v.T == mark) continue;
    kept.push_back(v);
    if (pacer) pacer->Poll();
  }
  vertexTable_ = std::move(kept);
  count = static_cast<std::int32_t>(vertexTable_.size() - 1);
}

std::int32_t PointList::Decimate(double Radius, bool VerifyZ, bool KeepsAverage) {
  const std::int32_t before = count;
  const std::int32_t n = scannedCount(vertexTable_, count);
  const std::vector<std::int32_t> owner =
      joinEarliestKept(vertexTable_, n, squareBox(Radius, VerifyZ), thinnedMark, false);
  markJoined(owner, thinnedMark);
  if (KeepsAverage) averageGroups(vertexTable_, owner);
  Host().DoEvents();
  keepUnmarked(n, thinnedMark, true);
  UpdateBounds();
  return before - count;
}

std::int32_t PointList::CheckForDuplicates(double Radius, bool VerifyZ, bool CheckAll) const {
  std::string unused;
  return CheckForDuplicates(Radius, VerifyZ, CheckAll, unused);
}

std::int32_t PointList::CheckForDuplicates(double Radius, bool VerifyZ, bool CheckAll, std::string& DupIndexes) const {
  const std::int32_t n = scannedCount(vertexTable_, count);
  const Nearness near = squareBox(Radius, VerifyZ);
  if (!CheckAll) {
    const std::vector<std::int32_t> owner = joinEarliestKept(vertexTable_, n, near, std::nullopt, true);
    return std::any_of(owner.begin(), owner.end(), [](std::int32_t i) { return i != 0; }) ? 1 : 0;
  }
  const std::vector<std::int32_t> owner = joinEarliestKept(vertexTable_, n, near, thinnedMark, false);
  std::int32_t marked = 0;
  std::string indexes;
  for (std::int32_t i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (owner[k] != 0) {
      ++marked;
    } else if (vertexTable_[k].T != thinnedMark) {
      continue;
    }
    indexes += std::to_string(i);
    indexes += '|';
  }
  DupIndexes = std::move(indexes);
  return marked;
}

std::int32_t PointList::Reduce(std::int32_t Mode, double xTol, double yTol, double Radius) {
  LastErrorCode = ecNoErrors;
  switch (Mode) {
    case 1: return reduceInBoxes(xTol, yTol);
    case 2:
    case 3: return reduceByRadius(Mode, Radius);
    default: LastErrorCode = ecMissingData; return 0;
  }
}

std::int32_t PointList::reduceInBoxes(double xTol, double yTol) {
  if (!(xTol > 0 && yTol > 0)) {
    LastErrorCode = ecMissingData;
    return 0;
  }
  const std::int32_t before = count;
  const std::int32_t n = scannedCount(vertexTable_, count);
  const Nearness near{Nearness::Test::Box, xTol, yTol, std::nullopt};
  markJoined(joinEarliestKept(vertexTable_, n, near, thinnedMark, false), thinnedMark);
  keepUnmarked(n, thinnedMark, false);
  return before - count;
}

std::int32_t PointList::reduceByRadius(std::int32_t Mode, double Radius) {
  const std::int32_t r = RoundToInt32(Radius);
  if (!(r >= 1 && r <= listExtents_.Max.X - listExtents_.Min.X && r <= listExtents_.Max.Y - listExtents_.Min.Y)) {
    LastErrorCode = ecMissingData;
    return 0;
  }
  const std::int32_t n = scannedCount(vertexTable_, count);
  const MarkingPlan plan(vertexTable_, n, Mode, r);

  // The vertices this call marks, with the T each had, to give back on a cancel.
  std::vector<std::pair<std::int32_t, double>> marked;
  const auto giveBackTags = [&](std::int32_t from, std::int32_t shift) {
    for (const auto& [j, t] : marked) {
      if (j >= from) vertex(j - shift).T = t;
    }
  };

  // ---- Marking pass ----
  for (std::int32_t i = 1; i <= n; ++i) {
    reportProgress(i, n);
    if (takeCancelRequest()) {
      LastErrorCode = ecInterruptByUser;
      giveBackTags(1, 0);
      return 0;
    }
    for (std::int32_t j = plan.first[static_cast<std::size_t>(i)]; j != 0; j = plan.next[static_cast<std::size_t>(j)]) {
      VertexRecord& v = vertex(j);
      marked.emplace_back(j, v.T);
      v.T = reducedMark;
    }
  }

  // ---- Removal pass ----
  // A stable compaction in one pass: the vertices kept so far sit at 1..kept, vertices
  // i..n wait in place, and the gap between them closes at the end or on a cancel. That
  // gives the list that moving the rest down one place for each removal would give.
  std::int32_t kept = 0;
  std::int32_t dropped = 0;
  std::int32_t i = 1;
  bool cancelled = false;
  for (; i <= n; ++i) {
    reportProgress(kept, n - dropped);
    if (takeCancelRequest()) {
      cancelled = true;
      break;
    }
    const VertexRecord v = vertex(i);
    if (v.T == reducedMark) {
      ++dropped;
      flagPointSetDeleted(properties_, static_cast<std::size_t>(i));
    } else {
      vertex(++kept) = v;
    }
  }
  if (dropped > 0) {
    for (std::int32_t k = i; k <= n; ++k) vertex(++kept) = vertex(k);
    count = kept;
    ResizeTable(vertexTable_, count);
    properties_->PurgeDeletedSets();
  }
  if (cancelled) {
    LastErrorCode = ecInterruptByUser;
    giveBackTags(i, dropped);
    return 0;
  }
  ActiveStatus().SendEvents(100, false);
  return static_cast<std::int32_t>(marked.size());
}

}  // namespace qorven
