/*
 * Runs SurfaceBuilder::Main end to end on survey files written into a SurveyFolder, and checks how
 * BuildRequest parses the command line. The fixture writes the grid s in SetUp, points the global
 * desktop at a ScriptedDesktop that answers and records message boxes, and passes a RecordingView
 * as the progress window. EscapeAtCaption can be installed as host services to press Escape at a
 * chosen stage. TearDown clears every global hook a test may set, so each test starts from the
 * same state.
 */
#include "programs/modsurf/surface_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/registry/message_texts.h"
#include "platform/registry/tests/scoped_registry.h"
#include "platform/ui/scripted_desktop.h"
#include "programs/modsurf/tests/recording_view.h"
#include "programs/modsurf/tests/survey_folder.h"
#include "surface/support/host_services.h"
#include "surface/support/status.h"

namespace qorven {
namespace {

using testing_support::RecordingView;
using testing_support::ScopedRegistry;
using testing_support::Square;
using testing_support::SurveyFolder;

// The Escape key goes down once the window shows the given caption.
class EscapeAtCaption : public HostServices {
 public:
  EscapeAtCaption(const RecordingView& view, std::string caption) : view_(view), caption_(std::move(caption)) {}
  // Latches: once the caption matches, every later poll reports the key as down, even after the
  // caption moves on.
  bool EscapeKeyDown() override { return down_ = down_ || view_.Caption == caption_; }

 private:
  const RecordingView& view_;
  std::string caption_;
  bool down_ = false;
};

class SurfaceBuilderTest : public testing::Test {
 protected:
  void SetUp() override {
    // Installs the English message texts that the expected captions and questions below are
    // written in.
    ASSERT_EQ(InstallMessageTexts(RegistryStore(), QORVEN_TEXTS_DIR, "en"), RegistrySuccess);
    SetDesktop(&desktop_);
    // Every test starts from the grid s with elevation 100 + x - y, plus whatever files the test
    // writes itself.
    folder_.WriteGrid("s", 20, [](double x, double y) { return 100 + x - y; });
  }
  // Resets the process-wide hooks, so a cancel request or a scripted desktop cannot leak into the
  // next test.
  void TearDown() override {
    SetDesktop(nullptr);
    SetHostServices(nullptr);
    SetProgressRunsMessageLoop(false);
    CancelRequested = false;
  }

  // The fields are the name s, the three read flags given in flags (boundaries, breaklines,
  // exclusions), the folder and a maximum side of 100; for example, commandLine("1^0^1") reads
  // boundaries and exclusions only.
  std::string commandLine(const std::string& flags) const { return "0^s^" + flags + "^" + folder_.Field() + "^100"; }

  // Reads s.dsp as raw bytes, so a test can tell whether the builder rewrote it.
  std::string surfaceFile() const {
    std::ifstream in(folder_.File("s.dsp"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  ScopedRegistry registry_;
  SurveyFolder folder_;
  ScriptedDesktop desktop_;
  RecordingView view_;
};

// Escape is first seen at the triangulation caption; answering Yes ends the process through
// ProcessEnded with code 1 after exactly one question, and s.dsp keeps its earlier bytes.
TEST_F(SurfaceBuilderTest, EscapeDuringTheTriangulationAnsweredYesEndsWithoutTouchingTheSurfaceFile) {
  folder_.Write("s.dsp", "an earlier surface");
  EscapeAtCaption host(view_, "Starting the triangulation...");
  SetHostServices(&host);
  desktop_.AnswerNextWith(vbYes);
  SurfaceBuilder builder(view_);

  EXPECT_THROW(builder.Main(commandLine("0^0^0")), ProcessEnded);
  EXPECT_EQ(desktop_.EndedWith, 1);
  ASSERT_EQ(desktop_.Asked.size(), 1u);
  EXPECT_EQ(desktop_.Asked[0].text, "Do you want to stop building the surface?");
  EXPECT_EQ(desktop_.Asked[0].title, "Cancel");
  EXPECT_EQ(desktop_.Asked[0].style, vbYesNo + vbQuestion);
  EXPECT_EQ(surfaceFile(), "an earlier surface");
}

// Escape stays down once it is seen, so the question can come more than once; the No answers let
// Main return 0 and write the 800-triangle surface.
TEST_F(SurfaceBuilderTest, EscapeAnsweredNoLetsTheBuildFinish) {
  folder_.Write("s.dsp", "an earlier surface");
  EscapeAtCaption host(view_, "Starting the triangulation...");
  SetHostServices(&host);
  desktop_.AnswerEveryOtherWith(vbNo);
  SurfaceBuilder builder(view_);

  EXPECT_EQ(builder.Main(commandLine("0^0^0")), 0);
  EXPECT_FALSE(desktop_.Asked.empty());
  TriangleMesh surface;
  ASSERT_TRUE(surface.LoadFromBinary(folder_.File("s.dsp")));
  EXPECT_EQ(surface.TriangleCount, 800);
}

TEST_F(SurfaceBuilderTest, CaptionsFollowTheBuild) {
  folder_.WriteBlocks("s.bnd", "ZONA_INC", {Square(1.9, 1.9, 8.1, 8.1, 0), Square(11.9, 11.9, 18.1, 18.1, 0)});
  SurfaceBuilder builder(view_);
  ASSERT_EQ(builder.Main(commandLine("1^1^1")), 0);
  EXPECT_EQ(view_.Loads, 1);
  EXPECT_EQ(view_.Unloads, 1);
  const auto& captions = view_.Captions;
  // A caption that never appeared gets captions.size(), so it compares as later than every caption
  // that was shown.
  const auto position = [&](const std::string& caption) {
    return std::find(captions.begin(), captions.end(), caption) - captions.begin();
  };
  EXPECT_EQ(captions.front(), "Reading points...");
  EXPECT_LT(position("Line 440 of 440"), position("Reading boundaries..."));
  EXPECT_LT(position("Reading boundaries..."), position("Triangulating..."));
  EXPECT_LT(position("Triangulating..."), position("Removing the triangles outside the boundaries..."));
  // The zones' sides are edges: 816 triangles, of which the 100 inside the first zone
  // fail no test, the 100 inside the second fail one, the 616 outside both fail two.
  EXPECT_EQ(captions.back(), "Applying 1332 boundary test(s)");
}

TEST_F(SurfaceBuilderTest, OneBoundaryCaption) {
  folder_.WriteBlocks("s.bnd", "ZONA_INC", {Square(5, 5, 15, 15, 0)});
  SurfaceBuilder builder(view_);
  ASSERT_EQ(builder.Main(commandLine("1^0^0")), 0);
  EXPECT_NE(std::find(view_.Captions.begin(), view_.Captions.end(), "Applying 1 boundary test(s)"),
            view_.Captions.end());
  // The boundary became the last constraint.
  ASSERT_EQ(builder.Files.ConstraintPolylines->Count(), 1);
  EXPECT_EQ(builder.Files.ConstraintPolylines->Item(1)->Model, csHull);
}

// A boundary file that ends with a keyword line holds an empty second polygon, so
// the build clips by centroids: the empty polygon fails every test.
TEST_F(SurfaceBuilderTest, TrailingKeywordTurnsOneBoundaryIntoTwo) {
  folder_.Write("s.bnd", "ZONA_INC\r\n1.9 1.9 0\r\n8.1 1.9 0\r\n8.1 8.1 0\r\n1.9 8.1 0\r\nZONA_INC\r\n");
  SurfaceBuilder builder(view_);
  ASSERT_EQ(builder.Main(commandLine("1^0^0")), 0);
  // 808 triangles with the polygon's sides as edges, 100 of them inside it.
  EXPECT_EQ(builder.BuiltSurface->TriangleCount, 100);
  // (808 - 100) * 2 is 1416, twice the 708 triangles outside the polygon.
  EXPECT_EQ(view_.Captions.back(), "Applying " + std::to_string((808 - 100) * 2) + " boundary test(s)");
}

// Points within 0.001 of an earlier one are thinned out before the triangulation.
TEST_F(SurfaceBuilderTest, CoincidentPointsAreThinnedOut) {
  std::ostringstream points;
  for (int y = 0; y <= 10; ++y) {
    for (int x = 0; x <= 10; ++x) points << x << ' ' << y << ' ' << x + y << "\r\n";
  }
  // (3.0005, 4) and (5, 5.0009) lie within 0.001 of grid points and (7, 2) repeats one exactly, so
  // all three are dropped and 121 points remain, giving 10 * 10 * 2 = 200 triangles.
  points << "3.0005 4 7\r\n5 5.0009 10\r\n7 2 9\r\n";
  folder_.Write("s.xyz", points.str());
  SurfaceBuilder builder(view_);
  ASSERT_EQ(builder.Main(commandLine("0^0^0")), 0);
  EXPECT_EQ(builder.BuiltSurface->PointCount, 121);
  EXPECT_EQ(builder.BuiltSurface->TriangleCount, 200);
}

// A point without elevation under a vertex of an exclusion zone gives way to that
// vertex: no triangle takes the missing elevation.
TEST_F(SurfaceBuilderTest, ExclusionZoneVertexReplacesAPointWithoutElevation) {
  // Only (10, 10) carries -999, the missing elevation; the exclusion square below puts a vertex
  // with elevation 50 on that spot.
  folder_.WriteGrid("s", 20, [](double x, double y) { return x == 10 && y == 10 ? -999 : 100 + x - y; });
  folder_.WriteBlocks("s.bnd", "ZONA_INC", {Square(0, 0, 20, 20, 0)});
  folder_.WriteBlocks("s.exc", "ZONA_EXC", {Square(10, 10, 14, 14, 50)});
  SurfaceBuilder builder(view_);
  ASSERT_EQ(builder.Main(commandLine("1^0^1")), 0);
  int uses = 0;
  for (const auto& t : testing_support::TrianglesOf(*builder.BuiltSurface)) {
    for (const VertexRecord& v : t.V) {
      EXPECT_NE(v.Z, -999);
      if (v.X == 10 && v.Y == 10) ++uses;
    }
  }
  EXPECT_GT(uses, 0);
}

TEST_F(SurfaceBuilderTest, NameThatCannotBeAFileNameIsRefused) {
  SurfaceBuilder builder(view_);
  // The name ".." is refused before any file is read: Main returns 1 after one critical message.
  EXPECT_EQ(builder.Main("0^..^0^0^0^" + folder_.Field() + "^100"), 1);
  ASSERT_EQ(desktop_.Asked.size(), 1u);
  EXPECT_EQ(desktop_.Asked[0].text, "This surface name cannot be used as a file name: \"..\"");
  EXPECT_EQ(desktop_.Asked[0].style, vbOKOnly + vbCritical);
  EXPECT_EQ(view_.Loads, 0);  // nothing was read
}

TEST(BuildRequest, FieldsOfTheCommandLine) {
  // Fewer than two fields give no request; with only two, every read flag defaults to on, the
  // folder is empty and the maximum side is 0.
  EXPECT_FALSE(BuildRequest::FromCommandLine("single"));
  const BuildRequest two = *BuildRequest::FromCommandLine("x^name");
  EXPECT_TRUE(two.ReadBoundaries && two.ReadBreaklines && two.ReadExclusions);
  EXPECT_EQ(two.Folder, "");
  EXPECT_EQ(two.MaximumSide, 0);
  EXPECT_EQ(two.FileBase(), "name");

  // Only an exact "1" turns a flag on, so "01" and " 1" leave it off; backslashes in the folder
  // become slashes, "12.5m" reads as 12.5, and an eighth field is ignored.
  const BuildRequest all = *BuildRequest::FromCommandLine("x^name^1^01^ 1^C:\\data\\^12.5m^ignored");
  EXPECT_TRUE(all.ReadBoundaries);
  EXPECT_FALSE(all.ReadBreaklines);
  EXPECT_FALSE(all.ReadExclusions);
  EXPECT_EQ(all.MaximumSide, 12.5);
  EXPECT_EQ(all.FileBase(), "C:/data/name");

  // A maximum side too large for a double, such as 1e999, falls back to 0.
  EXPECT_EQ(BuildRequest::FromCommandLine("x^n^1^1^1^/d/^1e999")->MaximumSide, 0);
}

}  // namespace
}  // namespace qorven
