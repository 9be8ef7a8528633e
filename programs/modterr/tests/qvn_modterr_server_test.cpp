// Drives the built qvn_modterr as the CAD host does: through the automation client,
// which starts the server by its registered ProgID in a private runtime folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/automation/automation_client.h"
#include "platform/automation/server_registration.h"
#include "platform/registry/registry_store.h"
#include "programs/common/tests/temp_folder.h"
#include "surface/tin/triangle_mesh.h"
#include "tests/support/error_number.h"
#include "tests/support/process_locale.h"
#include "tests/support/program_run.h"

namespace qorven {
namespace {

using test::ErrorNumberOf;
using testing_support::InUsersForm;
using testing_support::RunProgram;
using testing_support::TempFolder;

int argc = 1;
char arg0[] = "modterr_tests";
char* argv[] = {arg0, nullptr};

// Points of a gentle hill, scattered so that no four lie on one circle.
std::vector<std::array<double, 3>> HillPoints() {
  std::vector<std::array<double, 3>> points;
  for (int i = 0; i < 60; ++i) {
    const double x = std::fmod(i * 37.3, 100.0), y = std::fmod(i * 61.7 + i * i * 0.37, 100.0);
    points.push_back({x, y, 50 + 0.1 * x + 0.05 * y + std::sin(x * 0.1)});
  }
  return points;
}

class QvnModterr : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
  }

  void SetUp() override {
    runtime_ = folder_.Path() / "runtime";
    std::filesystem::create_directory(runtime_);
    chmod(runtime_.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    setenv("QORVEN_REGISTRY", folder_.File("registry.reg").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    RegisterClass(RegistryStore(), "qvn_modTerr.clsFunciones", {"qvn_modterr", QVN_MODTERR_PATH});
    RegisterClass(RegistryStore(), "qvn_modTerr.HugeTextFile", {"qvn_modterr", QVN_MODTERR_PATH});
  }

  TempFolder folder_;
  std::filesystem::path runtime_;
};

TEST_F(QvnModterr, FedPointsBuildTheSurfaceTheBuilderMakesFromTheSamePoints) {
  std::ostringstream xyz;
  xyz.precision(17);
  {
    AutomationClient client;
    const ObjectRef f = client.CreateObject("qvn_modTerr.clsFunciones");
    client.Call(f, "Reset");
    for (const auto& p : HillPoints()) {
      EXPECT_FALSE(client.Call(f, "getPT", {p[0], p[1], p[2]}).IntegerValue());
      xyz << p[0] << ' ' << p[1] << ' ' << p[2] << "\n";
    }
    client.Call(f, "creaDTM", {folder_.Path().string(), "fed", 0.001, 1000.0});
    const ObjectRef mesh = client.Call(f, "openDTM", {folder_.File("fed.dsp")}).ObjectValue();
    EXPECT_GT(client.Call(mesh, "TriangleCount").IntegerValue(), 0);
  }
  folder_.Write("built.xyz", xyz.str());
  const auto run = RunProgram(QVN_MODSURF_PATH, {"0^built^0^0^0^" + folder_.Path().string() + "/^1000"},
                              folder_.File("stderr.txt"));
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;

  TriangleMesh fed, built;
  ASSERT_TRUE(fed.LoadFromBinary(folder_.File("fed.dsp")));
  ASSERT_TRUE(built.LoadFromBinary(folder_.File("built.dsp")));
  ASSERT_EQ(fed.TriangleCount, built.TriangleCount);
  ASSERT_EQ(fed.PointCount, built.PointCount);
  for (std::int32_t t = 1; t <= fed.TriangleCount; ++t) {
    double a[9], b[9];
    fed.GetTriangle(t, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    built.GetTriangle(t, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]);
    for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(a[k], b[k]) << "triangle " << t;
  }
}

// The CAD host writes the tab point file in the user's form; the server, whose
// QApplication sets the user's locale as the process locale, reads every digit and
// answers in the user's form.
TEST_F(QvnModterr, TabPointFileInTheUsersFormKeepsEveryDigit) {
  const std::string points = InUsersForm(
      "500000.774\t4100000.125\t806.037\r\n500010.5\t4100000.125\t807\r\n"
      "500000.774\t4100010.25\t808.5\r\n500010.5\t4100010.25\t809.875\r\n");
  {
    AutomationClient client;
    const ObjectRef f = client.CreateObject("qvn_modTerr.clsFunciones");
    client.Call(f, "Reset");
    client.Call(f, "fileImp", {folder_.Write("points.txt", points), folder_.Path().string(), "site", 0.001, 1000.0,
                               std::int16_t{1}});
    EXPECT_EQ(client.Call(f, "GetExtents").StringValue(), InUsersForm("(500000.774 500010.5 4100000.125 4100010.25)"));
    EXPECT_EQ(client.Call(f, "intZ", {500000.774, 4100000.125}).FloatValue(), 806.037);
  }
  TriangleMesh site;
  ASSERT_TRUE(site.LoadFromBinary(folder_.File("site.dsp")));
  std::set<std::array<double, 3>> read;
  for (std::int32_t i = 1; i <= site.PointCount; ++i) {
    std::array<double, 3> p{};
    site.GetPoint(i, p[0], p[1], p[2]);
    read.insert(p);
  }
  EXPECT_EQ(read, (std::set<std::array<double, 3>>{{500000.774, 4100000.125, 806.037},
                                                   {500010.5, 4100000.125, 807},
                                                   {500000.774, 4100010.25, 808.5},
                                                   {500010.5, 4100010.25, 809.875}}));
  std::ifstream in(folder_.File("site.tin"), std::ios::binary);
  const std::string tin(std::istreambuf_iterator<char>(in), {});
  for (const char* corner : {"(500000.774 4100000.125 806.037)", "(500010.5 4100000.125 807)",
                             "(500000.774 4100010.25 808.5)", "(500010.5 4100010.25 809.875)"}) {
    EXPECT_NE(tin.find(InUsersForm(corner)), std::string::npos) << tin;
  }
}

TEST_F(QvnModterr, ClientsShareOneModelAndErrorsReachThem) {
  AutomationClient first, second;
  const ObjectRef a = first.CreateObject("qvn_modTerr.clsFunciones");
  const ObjectRef b = second.CreateObject("qvn_modTerr.clsFunciones");
  EXPECT_EQ(ErrorNumberOf([&] { first.Call(a, "GetExtents"); }), 91);  // report mode, before any Reset
  EXPECT_EQ(first.Call(a, "intZ", {1.0, 1.0}).FloatValue(), 0);       // skip mode
  first.Call(a, "Reset");
  EXPECT_EQ(second.Call(b, "GetExtents").StringValue(), "(1E+30 -1E+30 1E+30 -1E+30)");
  EXPECT_EQ(second.Call(b, "txt2list", {"a;b;c", ";"}).StringValue(), "( a  b  c )");
  EXPECT_EQ(ErrorNumberOf([&] { first.Call(a, "BarraProgreso_ini", {0}); }), 380);
  first.Call(a, "BarraProgreso_fin");
  const ObjectRef file = second.CreateObject("qvn_modTerr.HugeTextFile");
  EXPECT_FALSE(second.Call(file, "IsOpen").IntegerValue());
}

}  // namespace
}  // namespace qorven
