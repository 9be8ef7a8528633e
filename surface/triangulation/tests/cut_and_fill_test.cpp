#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"
#include "surface/support/status.h"
#include "surface/tin/triangle_mesh.h"
#include "surface/triangulation/tests/exact_overlay.h"
#include "surface/triangulation/tests/overlay_support.h"
#include "surface/triangulation/tests/overlay_surfaces.h"
#include "surface/triangulation/triangulator.h"
#include "tests/support/mesh_checks.h"

namespace qorven {
namespace {

using test::LineEnds;
using test::LinesOf;
using Lines = std::shared_ptr<Collection<PointList>>;
using Surface = std::shared_ptr<TriangleMesh>;

double plane(double x, double y) { return 50 + 0.3 * x - 0.2 * y; }
double raisedPlane(double x, double y) { return plane(x, y) + 1; }
double flat(double, double) { return 0; }
double hill(double x, double y) { return 10 + 0.3 * x - 0.2 * y + std::sin(x / 3) * std::cos(y / 4); }
double valley(double x, double y) { return 10.5 - 0.1 * x + 0.1 * y - std::cos(x / 2) * std::sin(y / 5); }

double planArea(const TriangleMesh& mesh) {
  double area = 0, perimeter = 0, volume = 0;
  for (std::int32_t i = 1; i <= mesh.TriangleCount; ++i) mesh.TriangleInfo(i, area, perimeter, volume);
  return area;
}

// The outputs of one call, starting from values that no call makes.
struct Outputs {
  Surface m1 = std::make_shared<TriangleMesh>();
  Surface m2 = std::make_shared<TriangleMesh>();
  Lines constraints = std::make_shared<Collection<PointList>>();
  double cut = 5;
  double fill = 7;
};

void cutAndFill(const Surface& mine, const Surface& input, Outputs& out, double baseElevation = 0) {
  mine->CutAndFillVolumes(input, baseElevation, out.m1, out.m2, out.constraints, out.cut, out.fill);
}

// Answers every message box with OK and records it.
class RecordingHost : public HostServices {
 public:
  MsgBoxResult MessageBox(const std::string& text, int style, const std::string& title) override {
    messages.push_back(text);
    styles.push_back(style);
    titles.push_back(title);
    return vbOK;
  }
  std::vector<std::string> messages;
  std::vector<int> styles;
  std::vector<std::string> titles;
};

// Listens to the phases with a fresh ActiveStatus and a recording host.
class CutAndFillVolumes : public testing::Test {
 protected:
  void SetUp() override {
    SetHostServices(&host_);
    status_ = std::make_shared<Status>();
    status_->OnStatusPhase([this](std::string& code) {
      phases_.push_back(code);
      if (code == disableAt_) status_->Enabled = false;
    });
    status_->Listen();
  }
  void TearDown() override {
    std::make_shared<Status>()->Listen();
    SetHostServices(nullptr);
    CancelRequested = false;
  }

  RecordingHost host_;
  std::shared_ptr<Status> status_;
  std::vector<std::string> phases_;
  std::string disableAt_;  // a phase whose handler turns Enabled off
};

const std::vector<std::string> allPhases = {"OPTIMIZING_MESHES",       "MESH_INTERSECTIONS", "CAF_STEP1",
                                            "CAF_STEP2",               "CAF_STEP3",          "CAF_TRIANGULATING_STEP1",
                                            "CAF_STEP4",               "CAF_TRIANGULATING_STEP2",
                                            "CAF_CALC_VOLUME",         "IDLE"};

// ---- Volumes ----

Surface anticlockwise(const Surface& surface) {
  for (std::int32_t i = 1; i <= surface->TriangleCount; ++i) surface->InvertTriangleOrientation(i);
  return surface;
}

struct RaisedCase {
  std::string name;
  std::function<Surface()> lower;  // the plane
  std::function<Surface()> upper;  // the plane raised by 1
};

class RaisedPlane : public CutAndFillVolumes, public testing::WithParamInterface<RaisedCase> {};

// Over the 10 x 10 square both cover, the upper surface lies 1 above the lower: 100 of
// fill when the upper one is this surface, 100 of cut when it is the input.
TEST_P(RaisedPlane, GivesOneHundredOnOneSideOnly) {
  const Surface lower = GetParam().lower();
  const Surface upper = GetParam().upper();
  Outputs above;
  cutAndFill(upper, lower, above);
  EXPECT_EQ(above.cut, 5);
  EXPECT_NEAR(above.fill, 7 + 100, 1e-9);
  Outputs below;
  cutAndFill(lower, upper, below);
  EXPECT_NEAR(below.cut, 5 + 100, 1e-9);
  EXPECT_EQ(below.fill, 7);
  for (const Outputs* out : {&above, &below}) {
    EXPECT_TRUE(test::AllClockwise(*out->m1));
    EXPECT_TRUE(test::NoOverlaps(*out->m1));
    EXPECT_NEAR(out->m1->Volume(0) - out->m2->Volume(0), out == &above ? 100 : -100, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, RaisedPlane,
    testing::Values(RaisedCase{"same_points", [] { return test::GridSurface(6, 6, 0, 0, 2, plane); },
                               [] { return test::GridSurface(6, 6, 0, 0, 2, raisedPlane); }},
                    RaisedCase{"other_triangulations", [] { return test::GridSurface(6, 6, 0, 0, 2, plane, 0.6, 1); },
                               [] { return test::RandomSurface(40, 2, 10, 0, 0, raisedPlane); }},
                    RaisedCase{"one_inside_the_other", [] { return test::GridSurface(8, 8, -2, -2, 2, plane, 0.5, 3); },
                               [] { return test::GridSurface(6, 6, 0, 0, 2, raisedPlane, 0.6, 4); }},
                    RaisedCase{"anticlockwise_triangles",
                               [] { return anticlockwise(test::GridSurface(6, 6, 0, 0, 2, plane, 0.6, 7)); },
                               [] { return anticlockwise(test::GridSurface(6, 6, 0, 0, 2, raisedPlane, 0.6, 8)); }},
                    // The outlines share three sides, at the two surfaces' own elevations.
                    RaisedCase{"sharing_part_of_the_outline",
                               [] { return test::GridSurface(8, 6, 0, 0, 2, plane, 0.5, 5); },
                               [] { return test::GridSurface(6, 6, 0, 0, 2, raisedPlane, 0.6, 6); }}),
    [](const testing::TestParamInfo<RaisedCase>& p) { return p.param.name; });

// ---- Exact volumes at any elevation ----

using Elevation = std::function<double(double, double)>;

// The outline of an L: the square 0..100 less its quarter beyond (50, 50).
bool inL(double x, double y) { return x <= 50 || y <= 50; }

// A surface over the L: its outline every 10, and inside it either the 10 grid moved
// by up to 3 (seeded) or random points. (The grids of the square cases have points
// all along their sides: a random cloud's outline may leave out slivers of the square.)
Surface lShaped(const Elevation& elevation, bool grid, std::uint32_t seed) {
  const double corners[][2] = {{0, 0}, {100, 0}, {100, 50}, {50, 50}, {50, 100}, {0, 100}, {0, 0}};
  PointList points;
  auto outline = std::make_shared<PointList>();
  outline->Model = csHull;
  for (int k = 0; k < 6; ++k) {
    const double* a = corners[k];
    const double* b = corners[k + 1];
    const int steps = static_cast<int>(std::hypot(b[0] - a[0], b[1] - a[1]) / 10);
    for (int i = 0; i < steps; ++i) {
      const double x = a[0] + (b[0] - a[0]) * i / steps;
      const double y = a[1] + (b[1] - a[1]) * i / steps;
      points.AddVertex(x, y, elevation(x, y));
      outline->AddVertex(x, y, elevation(x, y));
    }
  }
  outline->AddVertex(0, 0, elevation(0, 0));
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> move(-3, 3);
  std::uniform_real_distribution<double> anywhere(1, 99);
  for (int i = 0; i < 120; ++i) {
    double x = 0, y = 0;
    if (grid) {
      const int column = 1 + i % 9, row = 1 + i / 9 % 9;
      x = 10 * column + move(random);
      y = 10 * row + move(random);
    } else {
      x = anywhere(random);
      y = anywhere(random);
    }
    if (inL(x, y) && std::fabs(x - 50) > 1 && std::fabs(y - 50) > 1) points.AddVertex(x, y, elevation(x, y));
  }
  return test::Triangulated(points, test::CollectionOf({outline}));
}

struct ExactCase {
  std::string name;
  // The two surfaces, this one and the input, with their elevations raised by `raise`.
  std::function<Surface(double raise)> mine;
  std::function<Surface(double raise)> input;
  double fill, cut;
};

class ExactVolumes : public CutAndFillVolumes, public testing::WithParamInterface<ExactCase> {};

// Surfaces made of planes give their exact volumes, also hundreds of metres up, and
// swapping them swaps cut and fill.
TEST_P(ExactVolumes, AtEveryElevation) {
  const ExactCase& c = GetParam();
  const double tolerance = 1e-9 * std::max(c.fill, c.cut);
  for (const double raise : {0.0, 100.0, 800.0, 2500.0}) {
    SCOPED_TRACE(raise);
    const Surface mine = c.mine(raise);
    const Surface input = c.input(raise);
    Outputs out;
    cutAndFill(mine, input, out);
    EXPECT_NEAR(out.fill - 7, c.fill, tolerance);
    EXPECT_NEAR(out.cut - 5, c.cut, tolerance);
    Outputs swapped;
    cutAndFill(input, mine, swapped);
    EXPECT_NEAR(swapped.fill - 7, c.cut, tolerance);
    EXPECT_NEAR(swapped.cut - 5, c.fill, tolerance);
  }
}

double slope(double x, double y) { return 0.04 * x - 0.03 * y; }

INSTANTIATE_TEST_SUITE_P(
    Cases, ExactVolumes,
    testing::Values(
        // 2.5 apart over the square 0..100: area times gap.
        ExactCase{"parallel_planes",
                  [](double h) {
                    return test::GridSurface(11, 11, 0, 0, 10, [h](double x, double y) { return h + 2.5 + slope(x, y); },
                                             3, 1);
                  },
                  [](double h) {
                    return test::GridSurface(9, 9, 0, 0, 12.5, [h](double x, double y) { return h + slope(x, y); }, 4,
                                             2);
                  },
                  25000, 0},
        // z = h + 0.1 (x - 50) against z = h: a wedge of 12,500 on each side, the level
        // line crossing triangles.
        ExactCase{"tilted_against_level",
                  [](double h) {
                    return test::GridSurface(11, 11, 0, 0, 10, [h](double x, double) { return h + 0.1 * (x - 50); },
                                             3, 3);
                  },
                  [](double h) { return test::GridSurface(9, 9, 0, 0, 12.5, [h](double, double) { return h; }, 4, 4); },
                  12500, 12500},
        // Only the common 60 x 70 counts, 3 apart.
        ExactCase{"partial_overlap",
                  [](double h) {
                    return test::GridSurface(11, 11, 0, 0, 10, [h](double x, double y) { return h + 3 + slope(x, y); },
                                             3, 5);
                  },
                  [](double h) {
                    return test::GridSurface(11, 11, 40, 30, 10, [h](double x, double y) { return h + slope(x, y); },
                                             3, 6);
                  },
                  12600, 0},
        // Apart by 2 + 0.01 x over the L of 7,500: 15,000 + 0.01 x 312,500; the hollow
        // counts nothing.
        ExactCase{"identical_l_shaped_outlines",
                  [](double h) {
                    return lShaped([h](double x, double y) { return h + 2 + 0.01 * x + slope(x, y); }, true, 7);
                  },
                  [](double h) { return lShaped([h](double x, double y) { return h + slope(x, y); }, false, 8); },
                  18125, 0}),
    [](const testing::TestParamInfo<ExactCase>& p) { return p.param.name; });

TEST_F(CutAndFillVolumes, SurfacesCrossingSplitTheVolumeBetweenCutAndFill) {
  // z = x - 5 against z = 0, with grid lines on x = 5: 125 above and 125 below.
  const Surface tilted = test::GridSurface(5, 5, 0, 0, 2.5, [](double x, double) { return x - 5; });
  const Surface level = test::GridSurface(5, 5, 0, 0, 2.5, flat);
  Outputs out;
  cutAndFill(tilted, level, out);
  EXPECT_NEAR(out.fill, 7 + 125, 1e-9);
  EXPECT_NEAR(out.cut, 5 + 125, 1e-9);
}

TEST_F(CutAndFillVolumes, IdenticalSurfacesAddNothingWhateverTheBaseElevation) {
  const Surface one = test::RandomSurface(60, 5, 10, 0, 0, hill);
  Outputs first;
  cutAndFill(one, one->Clone(), first);
  EXPECT_EQ(first.cut, 5);
  EXPECT_EQ(first.fill, 7);
  Outputs other;
  cutAndFill(one, one->Clone(), other, 123.5);
  EXPECT_EQ(other.cut, 5);
  EXPECT_EQ(other.fill, 7);
  EXPECT_TRUE(test::SameMesh(*first.m1, *other.m1));
  EXPECT_TRUE(test::SameMesh(*first.m2, *other.m2));
  EXPECT_EQ(LinesOf(*first.constraints), LinesOf(*other.constraints));
}

// ---- Points within 0.001 of each other in plan ----

// A 10 x 10 square of four triangles around its centre, the last one taking its centre
// corner (5 + dx, 5 + dy) one metre higher: a second point when it stays apart in space.
Surface fan(double dx, double dy) {
  auto mesh = std::make_shared<TriangleMesh>();
  const double c[][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  for (int k = 0; k < 4; ++k) {
    const double* a = c[k];
    const double* b = c[(k + 1) % 4];
    const double cx = k == 3 ? 5 + dx : 5;
    const double cy = k == 3 ? 5 + dy : 5;
    mesh->AddTriangle(a[0], a[1], a[2], 0, b[0], b[1], b[2], 0, cx, cy, k == 3 ? 2.0 : 1.0, 0);
  }
  mesh->Reindex();
  return mesh;
}

struct DuplicateCase {
  std::string name;
  double firstDx, firstDy;
  double secondDx, secondDy;
  std::string message;  // empty: no refusal
};

class DuplicatePoints : public CutAndFillVolumes, public testing::WithParamInterface<DuplicateCase> {};

TEST_P(DuplicatePoints, RefuseWithAMessageAndNothingElse) {
  const DuplicateCase& c = GetParam();
  Outputs out;
  const Outputs passed = out;
  cutAndFill(fan(c.firstDx, c.firstDy), fan(c.secondDx, c.secondDy), out);
  if (c.message.empty()) {
    EXPECT_TRUE(host_.messages.empty());
    EXPECT_EQ(phases_, allPhases);
    return;
  }
  EXPECT_EQ(host_.messages, std::vector<std::string>{c.message});
  EXPECT_EQ(host_.styles, std::vector<int>{vbOKOnly});
  EXPECT_EQ(host_.titles, std::vector<std::string>{""});
  EXPECT_TRUE(phases_.empty());
  EXPECT_EQ(out.m1, passed.m1);
  EXPECT_EQ(out.m2, passed.m2);
  EXPECT_EQ(out.constraints, passed.constraints);
  EXPECT_EQ(out.cut, passed.cut);
  EXPECT_EQ(out.fill, passed.fill);
  EXPECT_TRUE(status_->Enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicatePoints,
    testing::Values(DuplicateCase{"in_this_surface", 0.0005, 0.0005, 0.5, 0.5,
                                  "Punti doppi sulla 1\u00B0 mesh, impossibile continuare"},
                    DuplicateCase{"in_the_input", 0.5, 0.5, 0.0005, 0.0005,
                                  "Punti doppi sulla 2\u00B0 mesh, impossibile continuare"},
                    DuplicateCase{"in_both", 0.0005, 0.0005, -0.0005, 0.0009,
                                  "Punti doppi sulla 1\u00B0 mesh, impossibile continuare"},
                    DuplicateCase{"apart_in_x_by_0_002", 0.002, 0.0005, 0.5, 0.5, ""}),
    [](const testing::TestParamInfo<DuplicateCase>& p) { return p.param.name; });

// ---- Phases and Enabled ----

TEST_F(CutAndFillVolumes, PhasesInOrderAndEnabledAsOnEntry) {
  const Surface one = test::GridSurface(4, 4, 0, 0, 2, hill);
  const Surface two = test::GridSurface(4, 4, 1, 1, 2, valley);
  phases_.clear();
  Outputs out;
  cutAndFill(one, two, out);
  EXPECT_EQ(phases_, allPhases);
  EXPECT_TRUE(status_->Enabled);

  phases_.clear();
  status_->Enabled = false;
  cutAndFill(one, two, out);
  EXPECT_TRUE(phases_.empty());
  EXPECT_FALSE(status_->Enabled);

  // A handler that turns Enabled off silences the phases until the next nested step
  // restores the value read on entry; so does the end.
  phases_.clear();
  status_->Enabled = true;
  disableAt_ = "MESH_INTERSECTIONS";
  cutAndFill(one, two, out);
  EXPECT_EQ(phases_, (std::vector<std::string>{"OPTIMIZING_MESHES", "MESH_INTERSECTIONS", "CAF_STEP4",
                                               "CAF_TRIANGULATING_STEP2", "CAF_CALC_VOLUME", "IDLE"}));
  EXPECT_TRUE(status_->Enabled);
}

struct FailureCase {
  std::string name;
  std::function<Surface()> input;
  std::int32_t number;            // the error raised
  bool phasesSent;
};

class Failures : public CutAndFillVolumes, public testing::WithParamInterface<FailureCase> {};

// Every failure leaves the outputs and ActiveStatus's Enabled as they were, even when a
// handler turned it off on the way.
TEST_P(Failures, RaiseAndLeaveTheOutputsAndEnabledAsTheyWere) {
  const FailureCase& c = GetParam();
  const Surface mine = test::GridSurface(4, 4, 0, 0, 2, hill);
  for (const bool enabled : {true, false}) {
    const Surface input = c.input();
    status_->Enabled = enabled;
    phases_.clear();
    disableAt_ = "OPTIMIZING_MESHES";
    Outputs out;
    const Outputs passed = out;
    try {
      cutAndFill(mine, input, out);
      ADD_FAILURE() << "no error raised";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.Number(), c.number);
    }
    EXPECT_EQ(status_->Enabled, enabled);
    EXPECT_EQ(!phases_.empty(), c.phasesSent && enabled);
    EXPECT_EQ(out.m1, passed.m1);
    EXPECT_EQ(out.m2, passed.m2);
    EXPECT_EQ(out.constraints, passed.constraints);
    EXPECT_EQ(out.cut, passed.cut);
    EXPECT_EQ(out.fill, passed.fill);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Failures,
    testing::Values(FailureCase{"no_input", [] { return Surface(); }, errObjectNotSet, false},
                    FailureCase{"outlines_apart", [] { return test::GridSurface(4, 4, 20, 20, 2, valley); },
                                errObjectNotSet, true}),
    [](const testing::TestParamInfo<FailureCase>& p) { return p.param.name; });

// ---- Common outline ----

TEST(OptimizeMeshes, SurfacesOfTheSameOutlineStayAsTheyAre) {
  Surface m1 = test::GridSurface(4, 4, 0, 0, 2, hill);
  Surface m2 = test::GridSurface(4, 4, 0, 0, 2, valley, 0.5);
  const Surface before1 = m1, before2 = m2;
  Triangulator().OptimizeMeshes(m1, m2);
  EXPECT_EQ(m1, before1);
  EXPECT_EQ(m2, before2);
}

// Corners of the square 0..10 and a few points inside, or with a wedge beyond its east
// side: an outline of five vertices that holds the square's four.
Surface square(bool withWedge) {
  PointList points;
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}, {4.0, 3.0}, {6.5, 7.0},
                             {2.0, 8.0}}) {
    points.AddVertex(x, y, hill(x, y));
  }
  if (withWedge) {
    for (const auto& [x, y] : {std::pair{15.0, 5.0}, {12.0, 4.0}, {13.0, 6.5}}) points.AddVertex(x, y, valley(x, y));
  }
  return test::SurfaceOf(points);
}

// Regression: the outlines counted as shared when every vertex of the first lay within
// 0.001 of one of the second's, so a second surface with a wedge beyond the first kept
// it. Whichever comes first, both are clipped to the square.
TEST(OptimizeMeshes, AWedgeBeyondTheCommonOutlineIsClipped) {
  const Surface inner = square(false);
  const Surface wider = square(true);
  for (const bool innerFirst : {true, false}) {
    Surface m1 = innerFirst ? inner : wider, m2 = innerFirst ? wider : inner;
    Triangulator().OptimizeMeshes(m1, m2);
    ASSERT_TRUE(m1 && m2);
    EXPECT_NE(innerFirst ? m2 : m1, wider);
    EXPECT_NEAR(planArea(*m1), 100, 1e-9);
    EXPECT_NEAR(planArea(*m2), 100, 1e-9);
  }
}

TEST(OptimizeMeshes, AnOutlineInsideTheOtherClipsBoth) {
  const Surface inner = test::GridSurface(3, 3, 2, 2, 3, hill);  // 2..8, sharing no vertex
  const Surface outer = test::RandomSurface(40, 6, 10, 0, 0, valley);
  Surface m1 = inner, m2 = outer;
  Triangulator().OptimizeMeshes(m1, m2);
  ASSERT_TRUE(m1 && m2);
  EXPECT_NE(m1, inner);
  EXPECT_NE(m2, outer);
  EXPECT_NEAR(planArea(*m1), 36, 1e-9);
  EXPECT_NEAR(planArea(*m2), 36, 1e-9);
  // The new m2 holds the inner outline's vertices at its own elevations, and nothing
  // outside the outline.
  for (const double x : {2.0, 5.0, 8.0}) {
    for (const double y : {2.0, 8.0}) {
      bool found = false;
      for (std::int32_t i = 1; i <= m2->PointCount; ++i) {
        double px = 0, py = 0, pz = 0;
        m2->GetPoint(i, px, py, pz);
        if (px != x || py != y) continue;
        found = true;
        EXPECT_NEAR(pz, outer->InterpolateZ(x, y), 1e-12);
      }
      EXPECT_TRUE(found) << x << " " << y;
    }
  }
  for (std::int32_t i = 1; i <= m2->PointCount; ++i) {
    double px = 0, py = 0, pz = 0;
    m2->GetPoint(i, px, py, pz);
    EXPECT_TRUE(px >= 2 && px <= 8 && py >= 2 && py <= 8) << px << " " << py;
  }
}

TEST(OptimizeMeshes, OutlinesApartOrMissing) {
  Surface m1 = test::GridSurface(3, 3, 0, 0, 1, hill);
  Surface m2 = test::GridSurface(3, 3, 5, 5, 1, hill);
  const Surface before1 = m1, before2 = m2;
  EXPECT_THROW(Triangulator().OptimizeMeshes(m1, m2), AutomationError);
  EXPECT_EQ(m1, before1);
  EXPECT_EQ(m2, before2);
  Surface none;
  Surface empty = std::make_shared<TriangleMesh>();
  EXPECT_THROW(Triangulator().OptimizeMeshes(m1, none), AutomationError);
  EXPECT_THROW(Triangulator().OptimizeMeshes(empty, m2), AutomationError);
}

// ---- Against an exact overlay, whatever the outlines ----

// The corners of a w x h rectangle from (x0, y0) and n random points inside it, at the
// elevations of f(x - x0, y - y0) + raise, with a quadrilateral hole when asked.
struct Cloud {
  double x0, y0, w, h;
  std::int32_t n;
  std::uint32_t seed;
  Elevation f;
  bool hole = false;
};

Surface cloud(const Cloud& c, double dx, double dy, double raise) {
  std::mt19937 random(c.seed);
  std::uniform_real_distribution<double> u(0, 1);
  PointList points;
  const auto add = [&](PointList& list, double x, double y) {
    list.AddVertex(dx + c.x0 + x, dy + c.y0 + y, raise + c.f(c.x0 + x, c.y0 + y));
  };
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {c.w, 0.0}, {c.w, c.h}, {0.0, c.h}}) add(points, x, y);
  for (std::int32_t i = 0; i < c.n; ++i) add(points, u(random) * c.w, u(random) * c.h);
  auto constraints = std::make_shared<Collection<PointList>>();
  if (c.hole) {
    auto hole = std::make_shared<PointList>();
    hole->Model = csHole;
    for (const auto& [x, y] : {std::pair{0.3, 0.3}, {0.6, 0.35}, {0.55, 0.7}, {0.35, 0.6}, {0.3, 0.3}}) {
      add(*hole, x * c.w, y * c.h);
    }
    constraints->Add(hole);
  }
  return test::Triangulated(points, constraints);
}

struct OutlineCase {
  std::string name;
  Cloud mine, input;
  friend void PrintTo(const OutlineCase& c, std::ostream* out) { *out << c.name; }
};

class AgainstExactOverlay : public CutAndFillVolumes, public testing::WithParamInterface<OutlineCase> {};

// Regression: with outlines that differ the common outline was built wrong (a fill of
// 3,633 for some 25,900 between a pyramid and a square shifted by 30; the clipped copies
// covered a quarter of the common area), and the result surfaces covered more than the
// common area. The volumes must equal an exact overlay of the two surfaces' own
// triangles, and the result surfaces and the clipped copies cover the common area.
TEST_P(AgainstExactOverlay, VolumesAndAreaAsExact) {
  const OutlineCase& c = GetParam();
  for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {300012.5, 3999987.25}}) {
    for (const double raise : {0.0, 2500.0}) {
      SCOPED_TRACE(testing::Message() << "at " << dx << ", " << dy << " raised " << raise);
      const Surface mine = cloud(c.mine, dx, dy, raise);
      const Surface input = cloud(c.input, dx, dy, raise);
      const test::ExactOverlayResult exact = test::ExactOverlay(*mine, *input);
      Outputs out;
      cutAndFill(mine, input, out);
      const double total = exact.Above + exact.Below;
      EXPECT_NEAR(out.fill - 7, exact.Above, 1e-9 * total);
      EXPECT_NEAR(out.cut - 5, exact.Below, 1e-9 * total);
      for (const Surface& result : {out.m1, out.m2}) {
        EXPECT_NEAR(test::PlanArea(*result), exact.Area, 1e-9 * exact.Area);
        EXPECT_TRUE(test::AllClockwise(*result));
      }
      EXPECT_TRUE(test::NoOverlaps(*out.m1));
      // The common outline of the copies that OptimizeMeshes clips.
      Surface m1 = mine->Clone(), m2 = input->Clone();
      Triangulator().OptimizeMeshes(m1, m2);
      for (const Surface& clipped : {m1, m2}) EXPECT_NEAR(test::PlanArea(*clipped), exact.Area, 1e-9 * exact.Area);
    }
  }
}

// Regression: a pyramid of five points (100 x 100, apex 10) against a level square of
// the same size 30 to the east gave its whole volume, raised error 91 at 2,500 m and 0
// at survey coordinates. Exact: the pyramid less its part west of x = 30, 33,333 1/3 -
// 7,200.
TEST_F(CutAndFillVolumes, PyramidAgainstASquareShiftedEast) {
  for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {300000.0, 4000000.0}}) {
    for (const double raise : {0.0, 2500.0}) {
      SCOPED_TRACE(testing::Message() << "at " << dx << ", " << dy << " raised " << raise);
      PointList apexAndCorners, square;
      for (const auto& [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}}) {
        apexAndCorners.AddVertex(dx + x, dy + y, raise);
        square.AddVertex(dx + 30 + x, dy + y, raise);
      }
      apexAndCorners.AddVertex(dx + 50, dy + 50, raise + 10);
      Outputs out;
      cutAndFill(test::SurfaceOf(apexAndCorners), test::SurfaceOf(square), out);
      EXPECT_NEAR(out.fill - 7, 100000.0 / 3 - 7200, 1e-9 * 26133);
      EXPECT_EQ(out.cut, 5);
      EXPECT_NEAR(test::PlanArea(*out.m1), 7000, 1e-9 * 7000);
    }
  }
}

double gentle(double x, double y) { return 3 + 0.02 * x + 0.01 * y + std::sin(x / 9) * std::cos(y / 13); }
double rolling(double x, double y) { return 3.2 - 0.01 * x + 0.015 * y + std::cos(x / 11) * std::sin(y / 7); }

INSTANTIATE_TEST_SUITE_P(
    Outlines, AgainstExactOverlay,
    testing::Values(OutlineCase{"shared_sides", {0, 0, 100, 100, 60, 1, gentle}, {0, 0, 100, 100, 70, 2, rolling}},
                    OutlineCase{"sides_a_millimetre_apart",
                                {0, 0, 100, 100, 60, 3, gentle},
                                {0.001, 0.001, 100, 100, 60, 4, rolling}},
                    OutlineCase{"nested", {0, 0, 100, 100, 60, 5, gentle}, {20, 30, 50, 40, 30, 6, rolling}},
                    OutlineCase{"partly_overlapping",
                                {0, 0, 100, 100, 60, 7, gentle},
                                {30, 20, 100, 100, 60, 8, rolling}},
                    OutlineCase{"one_with_a_hole",
                                {0, 0, 100, 100, 60, 9, gentle, true},
                                {10, -5, 100, 100, 60, 10, rolling}}),
    [](const testing::TestParamInfo<OutlineCase>& p) { return p.param.name; });

}  // namespace
}  // namespace qorven
