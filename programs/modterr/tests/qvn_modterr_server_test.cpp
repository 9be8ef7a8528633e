// Drives the built qvn_modterr as the CAD host does: through the automation client,
// which starts the server by its registered ProgID in a private runtime folder, and
// through peers that send several calls before they read an answer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "platform/automation/automation_client.h"
#include "platform/automation/server_folder.h"
#include "platform/automation/server_registration.h"
#include "platform/automation/tests/raw_peer.h"
#include "platform/automation/tests/server_ends.h"
#include "platform/registry/registry_store.h"
#include "programs/modterr/tests/request_lines.h"
#include "surface/support/automation_error.h"
#include "surface/support/huge_text_file.h"
#include "surface/tin/triangle_mesh.h"
#include "tests/support/error_number.h"
#include "tests/support/file_times.h"
#include "tests/support/process_locale.h"
#include "tests/support/program_run.h"
#include "tests/support/resident_memory.h"
#include "tests/support/temp_folder.h"

namespace qorven {
namespace {

using test::ErrorNumberOf;
using testing_support::AgeFile;
using testing_support::InUsersForm;
using testing_support::PeakResidentBytes;
using testing_support::RawPeer;
using testing_support::ReadFile;
using testing_support::ResetPeakResident;
using testing_support::RunProgram;
using testing_support::ServerEnds;
using testing_support::StartedWithLittleQuarantine;
using testing_support::TempFolder;

int argc = 1;
char arg0[] = "modterr_tests";
char* argv[] = {arg0, nullptr};

// Points of a gentle hill, scattered over `extent` by `extent` metres, no two alike.
std::vector<std::array<double, 3>> HillPoints(int count = 60, double extent = 100) {
  std::vector<std::array<double, 3>> points;
  for (int i = 0; i < count; ++i) {
    const double x = extent * std::fmod(i * 0.61803398874989, 1.0), y = extent * std::fmod(i * 0.41421356237310, 1.0);
    points.push_back({x, y, 50 + 0.1 * x + 0.05 * y + std::sin(x * 0.1)});
  }
  return points;
}

// The points as a tab point file, rounded to whole numbers, which every locale
// reads alike.
std::string TabPointText(const std::vector<std::array<double, 3>>& points) {
  std::ostringstream text;
  for (const auto& p : points) {
    text << std::llround(p[0]) << '\t' << std::llround(p[1]) << '\t' << std::llround(p[2]) << "\r\n";
  }
  return text.str();
}

class QvnModterr : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
  }

  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    setenv("QORVEN_REGISTRY", folder_.File("registry.reg").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    RegisterClass(RegistryStore(), "qvn_modTerr.clsFunciones", {"qvn_modterr", QVN_MODTERR_PATH});
    RegisterClass(RegistryStore(), "qvn_modTerr.HugeTextFile", {"qvn_modterr", QVN_MODTERR_PATH});
  }

  // A method that fails leaves the progress window shown, which keeps the server:
  // close it, so that no server outlives its test.
  void TearDown() override {
    {
      AutomationClient client;
      client.Call(client.CreateObject("qvn_modTerr.clsFunciones"), "BarraProgreso_fin");
    }
    EXPECT_TRUE(ServerEnds("qvn_modterr")) << "the server outlived its clients";
  }

  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      names.insert(entry.path().filename().string());
    }
    names.erase("registry.reg");
    names.erase("registry.reg.lock");
    return names;
  }

  TempFolder folder_;
  TempFolder runtime_ = TempFolder::ForSockets();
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
  const std::string tin = ReadFile(folder_.File("site.tin"));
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

// A surface named "*" would have files named "*.dsp", and a later killTin of
// "folder/*.tin", meant for that surface, would remove every surface's triangle list.
TEST_F(QvnModterr, ASurfaceNameWithWildcardsNamesNoFileAndNoSurface) {
  TriangleMesh a;
  for (const auto& p : HillPoints(3)) a.AddPoint(p[0], p[1], p[2], 0);
  a.Tag = "a";
  a.SaveToBinary(folder_.File("a.dsp"));
  folder_.Write("a.tin", "((0 0 0)(1 0 0)(0 1 0))\r\n");
  folder_.Write("b.tin", "((5 5 5)(6 5 5)(5 6 5))\r\n");
  const std::string points = folder_.Write("points.txt", TabPointText(HillPoints()));
  const auto contents = [this] {
    std::map<std::string, std::string> bytes;
    for (const std::string& name : Files()) bytes[name] = ReadFile(folder_.File(name));
    return bytes;
  };
  const auto before = contents();

  AutomationClient client;
  const ObjectRef f = client.CreateObject("qvn_modTerr.clsFunciones");
  client.Call(f, "Reset");
  for (const auto& p : HillPoints()) client.Call(f, "getPT", {p[0], p[1], p[2]});
  for (const char* name : {"*", "?", "a*b"}) {
    client.Call(f, "creaDTM", {folder_.Path().string(), name, 0.001, 1000.0});  // a message, no file
    EXPECT_EQ(ErrorNumberOf([&] {
                client.Call(f, "fileImp", {points, folder_.Path().string(), name, 0.001, 1000.0, 1});
              }),
              errBadFileNameOrNumber)
        << name;
    client.Call(f, "saveDTM", {name, folder_.File("star.dsp")});
    client.Call(f, "saveDTM", {name, folder_.File("a.dsp")});
    client.Call(f, "generaTin", {folder_.Path().string()});
  }
  const ObjectRef mesh = client.Call(f, "openDTM", {folder_.File("a.dsp")}).ObjectValue();
  for (const Variant& name : {Variant("*"), Variant("a?"), Variant("../a"), Variant()}) {
    EXPECT_EQ(ErrorNumberOf([&] { client.Put(mesh, "Tag", name); }), errBadFileNameOrNumber);
  }
  EXPECT_EQ(client.Call(mesh, "Tag"), Variant("a"));
  EXPECT_EQ(contents(), before);
}

// A user's report.tmp-final1 beside a saveDTM target went with the save, taken for
// a leftover; only the suite's own leftovers go.
TEST_F(QvnModterr, WhatAWriteKilledHalfWayLeftGoesWithTheNextSurface) {
  const std::string leftover = folder_.Write(".hill.dsp.qvn~Zz9Zz9", "half a surface");
  const std::string report = folder_.Write("report.tmp-final1", "the user's report");
  for (const std::string& file : {leftover, report}) ASSERT_TRUE(AgeFile(file, 120));
  AutomationClient client;
  const ObjectRef f = client.CreateObject("qvn_modTerr.clsFunciones");
  client.Call(f, "Reset");
  for (const auto& p : HillPoints()) client.Call(f, "getPT", {p[0], p[1], p[2]});
  client.Call(f, "creaDTM", {folder_.Path().string(), "hill", 0.001, 1000.0});
  client.Call(f, "saveDTM", {"hill", folder_.File("saved.dsp")});
  EXPECT_EQ(Files(), (std::set<std::string>{"hill.dsp", "hill.tin", "hill.xyz", "saved.dsp", "report.tmp-final1"}));
  EXPECT_EQ(ReadFile(report), "the user's report");
}

// The modeller thins and triangulates while the message loop runs; calls that arrive
// meanwhile wait for the import and run after it, on a model that the import no
// longer reads.
TEST_F(QvnModterr, ACallSentBehindAnImportWithoutWaitingRunsAfterIt) {
  const std::string points = folder_.Write("points.txt", TabPointText(HillPoints(20000, 100000)));
  AutomationClient client;
  const ObjectRef keeper = client.CreateObject("qvn_modTerr.clsFunciones");
  for (const int creatin : {0, 1}) {
    RawPeer peer("qvn_modterr");
    const QJsonValue f = peer.Exchange(CreateLine(1))["result"];
    ASSERT_TRUE(f.isObject());
    const QJsonValue handle = f.toObject()["$object"];
    peer.Write(CallLine(2, handle, "fileImp", {points, folder_.Path().string(), "imported", 0.001, 1e6, creatin}) +
               CallLine(3, handle, "nuevoPt", {}) + CallLine(4, handle, "Reset", {}));
    std::map<int, QJsonObject> replies;
    for (int i = 0; i < 3; ++i) {
      const QJsonObject reply = peer.Reply(60000);
      ASSERT_FALSE(reply.isEmpty()) << "the server went away";
      replies[reply["id"].toInt()] = reply;
    }
    for (const int id : {2, 3, 4}) EXPECT_TRUE(replies[id].contains("result")) << id << " creatin " << creatin;
  }
  TriangleMesh imported;
  ASSERT_TRUE(imported.LoadFromBinary(folder_.File("imported.dsp")));
  EXPECT_GT(imported.TriangleCount, 39000);
  EXPECT_TRUE(std::filesystem::exists(folder_.File("imported.tin")));
  EXPECT_EQ(client.Call(keeper, "GetExtents").StringValue(), "(1E+30 -1E+30 1E+30 -1E+30)");
}

// The comma point file's lines, the triangle list's lines and the binary surface
// file of one surface name must come from one build: "" when they do, or when none
// of the three is there; else what disagrees.
std::string MixedSurfaceFiles(const TempFolder& folder, const std::string& name) {
  const std::string dsp = folder.File(name + ".dsp");
  const std::string tin = folder.File(name + ".tin");
  const std::string xyz = folder.File(name + ".xyz");
  const int present = std::filesystem::exists(dsp) + std::filesystem::exists(tin) + std::filesystem::exists(xyz);
  if (present == 0) return {};
  if (present < 3) return "only some of the files are there";
  const auto lines = [](const std::string& path) {
    const std::string text = ReadFile(path);
    return static_cast<std::int32_t>(std::count(text.begin(), text.end(), '\n'));
  };
  TriangleMesh surface;
  if (!surface.LoadFromBinary(dsp)) return "unreadable .dsp";
  std::ostringstream mixed;
  if (lines(tin) != surface.TriangleCount) {
    mixed << lines(tin) << " lines in .tin, " << surface.TriangleCount << " triangles in .dsp; ";
  }
  if (lines(xyz) != surface.PointCount) {
    mixed << lines(xyz) << " lines in .xyz, " << surface.PointCount << " points in .dsp";
  }
  return mixed.str();
}

// While creaDTM writes a surface's files it lets other clients' calls in; a call
// that would write or remove the same surface's files runs after it instead. A
// wildcard killTin takes in every file of its folder. The second client's calls
// come once a call of its has been let in, so that creaDTM is still writing.
TEST_F(QvnModterr, AnotherClientsCallsLetInWhileASurfaceIsWrittenLeaveItsFilesFromOneBuild) {
  const std::string folder = folder_.Path().string();
  const std::string points = folder_.Write("points.txt", TabPointText(HillPoints(20000, 100000)));
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::vector<Variant>>> calls;
    std::set<std::string> files;
    std::int32_t points;  // of the surface in the .dsp: the second client's call ran last
  } cases[] = {
      {"a second build of the name",
       {{"nuevoPt", {}},
        {"getPT", {10.0, 10.0, 1.0}},
        {"getPT", {90.0, 10.0, 2.0}},
        {"getPT", {10.0, 90.0, 3.0}},
        {"creaDTM", {folder, "site", 0.001, 1e6}}},
       {"site.dsp", "site.tin", "site.xyz"},
       3},
      {"a removal of the name's files", {{"killTin", {folder + "/site.???"}}}, {}, 0},
      {"a removal of the folder's files", {{"killTin", {folder + "/s*.*"}}}, {}, 0},
  };
  for (const auto& c : cases) {
    AutomationClient host;
    const ObjectRef f = host.CreateObject("qvn_modTerr.clsFunciones");
    host.Call(f, "Reset");
    host.Call(f, "fileImp", {points, folder, "loaded", 0.001, 1e6, 0});  // the points of the first build

    RawPeer builder("qvn_modterr"), other("qvn_modterr");
    const QJsonValue b = builder.Exchange(CreateLine(1))["result"].toObject()["$object"];
    const QJsonValue o = other.Exchange(CreateLine(1))["result"].toObject()["$object"];
    builder.Write(CallLine(2, b, "creaDTM", {folder, "site", 0.001, 1e6}));
    EXPECT_TRUE(other.Exchange(CallLine(2, o, "dist", {0.0, 0.0, 3.0, 4.0})).contains("result"));
    ASSERT_TRUE(builder.Reply(0).isEmpty()) << "creaDTM ended before the second client's calls came";
    QByteArray calls;
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      calls += CallLine(static_cast<int>(i + 3), o, c.calls[i].first, c.calls[i].second);
    }
    other.Write(calls);
    EXPECT_TRUE(builder.Reply(60000).contains("result")) << c.what;
    for (std::size_t i = 0; i < c.calls.size(); ++i) EXPECT_TRUE(other.Reply(60000).contains("result")) << c.what;

    std::set<std::string> site;
    for (const std::string& name : Files()) {
      if (name.rfind("site.", 0) == 0) site.insert(name);
    }
    EXPECT_EQ(site, c.files) << c.what;
    EXPECT_EQ(MixedSurfaceFiles(folder_, "site"), "") << c.what;
    TriangleMesh built;
    if (site.count("site.dsp") != 0) built.LoadFromBinary(folder_.File("site.dsp"));
    EXPECT_EQ(built.PointCount, c.points) << c.what;
  }
}

// A client's HugeTextFile opened for writing on a file of the surface that another
// client's creaDTM is writing waits for the build to end: opened at once, it
// truncated the .dsp beside the .tin and .xyz the build went on writing, and the
// build answered success.
TEST_F(QvnModterr, AHugeTextFileOpenedOnASurfaceBeingBuiltWaitsForTheBuild) {
  const std::string folder = folder_.Path().string();
  const std::string points = folder_.Write("points.txt", TabPointText(HillPoints(60000, 100000)));
  AutomationClient host;
  const ObjectRef f = host.CreateObject("qvn_modTerr.clsFunciones");
  host.Call(f, "Reset");
  host.Call(f, "fileImp", {points, folder, "loaded", 0.001, 1e6, 0});  // the points of the build

  RawPeer builder("qvn_modterr"), writer("qvn_modterr");
  const QJsonValue b = builder.Exchange(CreateLine(1))["result"].toObject()["$object"];
  const QJsonObject created = writer.Exchange(RequestLine(1, "create", {{"progid", "qvn_modTerr.HugeTextFile"}}));
  const QJsonValue w = created["result"].toObject()["$object"];
  builder.Write(CallLine(2, b, "creaDTM", {folder, "site", 0.001, 1e6}));
  // The build has saved the .dsp and writes the .tin and .xyz, letting calls in.
  const QDeadlineTimer deadline(120000);
  while (!std::filesystem::exists(folder_.File("site.dsp")) && !deadline.hasExpired()) QThread::msleep(2);
  ASSERT_TRUE(std::filesystem::exists(folder_.File("site.dsp")));
  ASSERT_TRUE(builder.Reply(0).isEmpty()) << "the build ended before it was seen writing: take more points";

  writer.Write(CallLine(2, w, "OpenFile", {folder_.File("site.dsp"), std::int32_t{HTF_ACCESS_WRITE}}));
  const QJsonObject opened = writer.Reply(120000);
  // The server answers the build before it serves the deferred call.
  const QJsonObject answered = builder.Reply(0);
  EXPECT_TRUE(answered.contains("result")) << "the file was opened while the build ran";
  EXPECT_TRUE(opened["result"].toObject()["value"].toBool()) << "the .dsp was not there";
  if (answered.isEmpty()) {
    EXPECT_TRUE(builder.Reply(120000).contains("result"));
  }

  // The triangle list and point file agree with the surface built, saved anew.
  host.Call(f, "saveDTM", {"site", folder_.File("check.dsp")});
  for (const std::string extension : {".tin", ".xyz"}) {
    std::filesystem::copy_file(folder_.File("site" + extension), folder_.File("check" + extension));
  }
  EXPECT_EQ(MixedSurfaceFiles(folder_, "check"), "");
  TriangleMesh built;
  ASSERT_TRUE(built.LoadFromBinary(folder_.File("check.dsp")));
  EXPECT_GT(built.TriangleCount, 119000);
}

// What a client floods the server with, written as fast as its socket takes it
// while it reads its answers.
struct FloodCase {
  const char* name;
  QByteArray bytes;  // written over and over
  // The longest another client's call may wait once the import is over: behind at
  // most one call of the flood, which takes a second or more for a large one under
  // the address sanitizer on a loaded machine.
  qint64 waitMs;
};

void PrintTo(const FloodCase& c, std::ostream* out) { *out << c.name; }

class QvnModterrFlood : public QvnModterr, public testing::WithParamInterface<FloodCase> {};

// A client floods the server through an import that holds every call: the server
// reads it only a little ahead of serving it, counting what its messages take in
// memory, so its memory stays near its level without the flood, and serves the
// clients in turn, so that another client waits for at most one call of the flood
// once the import is over. Tiny lines, each answered -32600, counted by their
// bytes, grew the server by half a gigabyte, and a million of them queued before
// the other client's call held it for a minute.
TEST_P(QvnModterrFlood, IsReadOnlyALittleAheadAndServedInTurn) {
  const std::string points = folder_.Write("points.txt", TabPointText(HillPoints(100000, 100000)));
  AutomationClient keeper;
  const ObjectRef f = StartedWithLittleQuarantine([&keeper] { return keeper.CreateObject("qvn_modTerr.clsFunciones"); });
  const pid_t server = RawPeer("qvn_modterr").PeerPid();
  const QByteArray& flood = GetParam().bytes;

  qint64 slowest = 0;
  const auto importPeak = [&](bool flooding) {
    ResetPeakResident(server);
    std::atomic<bool> stop = false;
    QThread* flooder = QThread::create([&] {
      QLocalSocket socket;
      socket.connectToServer(QString::fromStdString(SocketPath("qvn_modterr")));
      if (!socket.waitForConnected(5000)) return;
      // As much in flight as the system lets one socket hold.
      const int sendBuffer = 64 * 1024 * 1024;
      setsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
      while (!stop && socket.state() == QLocalSocket::ConnectedState) {
        socket.write(flood);
        while (!stop && socket.bytesToWrite() > 0 && socket.state() == QLocalSocket::ConnectedState) {
          socket.waitForBytesWritten(100);
          socket.readAll();
        }
      }
    });
    RawPeer importer("qvn_modterr");
    const QJsonValue handle = importer.Exchange(CreateLine(1))["result"].toObject()["$object"];
    importer.Write(CallLine(2, handle, "fileImp", {points, folder_.Path().string(), "imported", 0.001, 1e6, 0}));
    if (flooding) flooder->start();
    EXPECT_TRUE(importer.Reply(120000).contains("result"));
    for (int i = 0; i < 5; ++i) {
      QElapsedTimer answered;
      answered.start();
      EXPECT_EQ(keeper.Call(f, "dist", {0.0, 0.0, 3.0, 4.0}).FloatValue(), 5);
      slowest = std::max(slowest, answered.elapsed());
    }
    stop = true;
    flooder->wait();
    delete flooder;
    return PeakResidentBytes(server);
  };
  const std::int64_t quiet = importPeak(false);
  const std::int64_t flooded = importPeak(true);
  EXPECT_LT(flooded - quiet, 50 * 1024 * 1024) << "peak without the flood " << quiet << ", with it " << flooded;
  EXPECT_LT(slowest, GetParam().waitMs) << "ms";
}

INSTANTIATE_TEST_SUITE_P(
    Floods, QvnModterrFlood,
    testing::Values(FloodCase{"large_calls", CallLine(1, 0, "intZ", {std::string(3900000, '7'), 0.0}), 5000},
                    FloodCase{"tiny_lines", QByteArray("1\n").repeated(32768), 1000}),
    [](const testing::TestParamInfo<FloodCase>& p) { return p.param.name; });

// One client's random walk through the modeller's members; each call is a member
// name and its arguments.
struct RandomCalls {
  std::mt19937 random;
  std::string folder, pointFile;

  double Coordinate() { return std::uniform_real_distribution<double>(-5, 105)(random); }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  std::string Name() { return Between(0, 1) == 0 ? "a" : "b"; }

  std::pair<std::string, std::vector<Variant>> Next() {
    const double x = Coordinate(), y = Coordinate(), x2 = Coordinate(), y2 = Coordinate();
    switch (Between(0, 41)) {
      case 0: return {"Reset", {}};
      case 1: return {"nuevoPt", {}};
      case 2: case 3: case 4: return {"getPT", {x, y, 50.0 + x / 10}};
      case 5: return {"fileImp", {pointFile, folder, Name(), 0.001, 1000.0, Between(0, 1)}};
      case 6: case 7: return {"creaDTM", {folder, Name(), 0.001, 1000.0}};
      case 8: return {"openDTM", {folder + "/" + Name() + ".dsp"}};
      case 9: return {"generaTin", {folder}};
      case 10: return {"creaXYZ", {folder + "/" + Name() + ".xyz"}};
      case 11: return {"creaCurvas", {0.5, 0.0, 0, 0}};
      case 12: return {"getCurva", {Between(1, 5)}};
      case 13: return {"getGrid", {folder + "/grid.txt", static_cast<double>(Between(2, 20))}};
      case 14: return {"getGrid2", {folder + "/grid2.txt", Between(2, 20)}};
      case 15: return {"GetXsec", {x, y, x2, y2, Between(0, 1)}};
      case 16: return {"GetXper", {"10,20,50,60,90,15"}};
      case 17: return {"AutoLimite", {}};
      case 18: return {"Edges", {}};
      case 19: return {"GetEdgetri", {Between(0, 200)}};
      case 20: return {"addXYZ", {x, y, 55.0}};
      case 21: return {"changeXYZ", {x, y, 0.0, x2, y2, 52.0}};
      case 22: return {"swap", {x, y, x2, y2}};
      case 23: return {"GetIntTri", {x, y, 40.0, x2, y, 70.0, x, y2, 60.0}};
      case 24: return {"intZ", {x, y}};
      case 25: return {"idxTrianguloAt", {x, y}};
      case 26: return {"PuntoTM", {Between(0, 100)}};
      case 27: return {"GetTriangulo", {Between(0, 200)}};
      case 28: return {"GetExtents", {}};
      case 29: return {"Do_events", {}};
      case 30: return {"BarraProgreso_ini", {100}};
      case 31: return {"BarraProgreso", {Between(0, 100)}};
      case 32: return {"BarraProgreso_fin", {}};
      case 33: return {"Finaliza", {}};
      case 34: return {"saveDTM", {Name(), folder + "/" + Name() + ".dsp"}};
      case 35: return {"killTin", {folder + "/" + Name() + ".tin"}};
      case 36: return {"getBoundary", {x, y, 0.0}};
      case 37: return {"addBoundary", {}};
      case 38: return {"getBreak", {x, y, 0.0}};
      case 39: return {"addBreak", {}};
      case 40: return {"puntoDTM", {Between(0, 100)}};
      default: return {"info", {}};
    }
  }
};

// A library client: calls one at a time, and works on the surface openDTM hands out.
std::string RandomLibraryClient(RandomCalls calls, const QDeadlineTimer& deadline) {
  AutomationClient client;
  const ObjectRef f = client.CreateObject("qvn_modTerr.clsFunciones");
  ObjectRef mesh;
  while (!deadline.hasExpired()) {
    auto [member, args] = calls.Next();
    try {
      if (mesh && calls.Between(0, 9) == 0) {
        static const std::vector<std::pair<std::string, std::vector<Variant>>> meshCalls = {
            {"Reindex", {}}, {"RemoveTriangle", {1}}, {"InterpolateCurveLevel", {1.0, 0.0, 2, 1}},
            {"GetSquareQuadMesh", {7.0}}, {"TriangleCount", {}}};
        const auto& [meshMember, meshArgs] = meshCalls[static_cast<std::size_t>(calls.Between(0, 4))];
        client.Call(mesh, meshMember, meshArgs);
      }
      const Variant result = client.Call(f, member, args);
      if (member == "openDTM") mesh = result.ObjectValue();
    } catch (const AutomationError& error) {
      if (error.Number() == errServerUnavailable) return member + ": the server went away";
    }
  }
  client.Call(f, "BarraProgreso_fin");
  return {};
}

// A peer that sends three calls at a time before it reads their answers.
std::string RandomPipeliningPeer(RandomCalls calls, const QDeadlineTimer& deadline) {
  RawPeer peer("qvn_modterr");
  const QJsonValue f = peer.Exchange(CreateLine(1))["result"].toObject()["$object"];
  if (f.isUndefined()) return "no object";
  for (int id = 2; !deadline.hasExpired(); id += 3) {
    QByteArray lines;
    std::string members;
    for (int k = 0; k < 3; ++k) {
      const auto [member, args] = calls.Next();
      lines += CallLine(id + k, f, member, args);
      members += member + " ";
    }
    peer.Write(lines);
    for (int k = 0; k < 3; ++k) {
      if (peer.Reply(60000).isEmpty()) return members + (peer.Connected() ? ": no answer" : ": the server went away");
    }
  }
  return {};
}

TEST_F(QvnModterr, TenClientsCallingAtRandomForThirtySecondsLeaveTheServerServing) {
  folder_.Write("points.txt", TabPointText(HillPoints(3000)));
  AutomationClient keeper;  // starts the server before the clients race for it
  const ObjectRef f = keeper.CreateObject("qvn_modTerr.clsFunciones");
  keeper.Call(f, "Reset");

  const QDeadlineTimer deadline(30000);
  std::array<std::string, 10> failures;
  std::vector<QThread*> threads;
  for (std::size_t i = 0; i < failures.size(); ++i) {
    RandomCalls calls{std::mt19937(static_cast<unsigned>(1000 + i)), folder_.Path().string(), folder_.File("points.txt")};
    threads.push_back(QThread::create([&failures, i, calls, &deadline] {
      failures[i] = i < 8 ? RandomLibraryClient(calls, deadline) : RandomPipeliningPeer(calls, deadline);
    }));
    threads.back()->start();
  }
  for (QThread* thread : threads) {
    thread->wait();
    delete thread;
  }
  for (std::size_t i = 0; i < failures.size(); ++i) EXPECT_EQ(failures[i], "") << "client " << i;
  EXPECT_EQ(keeper.Call(f, "dist", {0.0, 0.0, 3.0, 4.0}).FloatValue(), 5);
}

// ---- Numbers from the client that size the work ----

// A method called with one number of the client's, and what the server answers: the
// automation error number (0 for none) and a piece of its description.
struct CallerNumberCase {
  const char* name;
  std::string member;
  std::vector<Variant> args;
  int error;
  std::string described;
};

void PrintTo(const CallerNumberCase& c, std::ostream* out) { *out << c.name; }

class QvnModterrCallerNumbers : public QvnModterr, public testing::WithParamInterface<CallerNumberCase> {};

// Over a surface about 3 km across and 450 m high, each number either works within its
// bound or is refused at once with its description, nothing written, and the server
// goes on serving.
TEST_P(QvnModterrCallerNumbers, AreRefusedBeforeAnyWorkAndTheServerKeepsServing) {
  const CallerNumberCase& c = GetParam();
  AutomationClient client;
  const ObjectRef f = client.CreateObject("qvn_modTerr.clsFunciones");
  client.Call(f, "Reset");
  for (const auto& p : HillPoints(60, 3000)) client.Call(f, "getPT", {p[0], p[1], p[2]});
  client.Call(f, "creaDTM", {folder_.Path().string(), "hill", 0.001, 1e6});
  const std::set<std::string> before = Files();

  RawPeer peer("qvn_modterr");
  const QJsonValue handle = peer.Exchange(CreateLine(1))["result"].toObject()["$object"];
  std::vector<Variant> args = c.args;
  if (c.member == "getGrid") args.insert(args.begin(), Variant(folder_.File("grid.txt")));
  if (c.member == "getGrid2") args.insert(args.begin(), Variant(folder_.File("grid2.txt")));
  peer.Send(CallLine(2, handle, c.member, args));
  const QJsonObject reply = peer.Reply(60000);
  ASSERT_FALSE(reply.isEmpty()) << "no answer within a minute";
  const QJsonObject error = reply["error"].toObject();
  EXPECT_EQ(error["code"].toInt(), c.error) << error["message"].toString().toStdString();
  EXPECT_NE(error["message"].toString().toStdString().find(c.described), std::string::npos)
      << error["message"].toString().toStdString();
  std::set<std::string> written = before;
  if (c.member == "getGrid" && c.error == 0) written.insert("grid.txt");
  EXPECT_EQ(Files(), written);
  EXPECT_EQ(client.Call(f, "dist", {0.0, 0.0, 3.0, 4.0}).FloatValue(), 5);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Methods, QvnModterrCallerNumbers,
    testing::Values(
        CallerNumberCase{"getGrid_step_100", "getGrid", {100.0}, 0, ""},
        CallerNumberCase{"getGrid_step_0", "getGrid", {0.0}, 5, "the grid step 0 is not a number above 0"},
        CallerNumberCase{"getGrid_step_minus_0", "getGrid", {-0.0}, 5, "is not a number above 0"},
        CallerNumberCase{"getGrid_step_negative", "getGrid", {-10.0}, 5, "is not a number above 0"},
        CallerNumberCase{"getGrid_step_1e_minus_320", "getGrid", {1e-320}, 5,
                         "gives more than 9007199254740992 nodes"},
        // One node or none: the empty grid point file.
        CallerNumberCase{"getGrid_step_1e308", "getGrid", {1e308}, 0, ""},
        CallerNumberCase{"getGrid_step_nan", "getGrid", {kNaN}, 5, "the grid step is not a number above 0"},
        CallerNumberCase{"getGrid_step_infinite", "getGrid", {kInf}, 5, "is not a number above 0"},
        // About 9E+24 nodes: a file of some 6E+20 MB, more than any disk holds.
        CallerNumberCase{"getGrid_step_1e_minus_9", "getGrid", {1e-9}, 5, "nodes over the surface, a file of up to"},
        CallerNumberCase{"getGrid2_side_100", "getGrid2", {100}, 0, ""},
        // A Long argument takes the number rounded: 0 for -0 and 1E-320.
        CallerNumberCase{"getGrid2_side_0", "getGrid2", {0.0}, 5, "the grid side 0 is not a number above 0"},
        CallerNumberCase{"getGrid2_side_minus_0", "getGrid2", {-0.0}, 5, "is not a number above 0"},
        CallerNumberCase{"getGrid2_side_1e_minus_320", "getGrid2", {1e-320}, 5, "is not a number above 0"},
        CallerNumberCase{"getGrid2_side_negative", "getGrid2", {-10}, 5, "is not a number above 0"},
        CallerNumberCase{"getGrid2_side_1e308", "getGrid2", {1e308}, 6, "Overflow"},
        CallerNumberCase{"getGrid2_side_nan", "getGrid2", {kNaN}, 6, "Overflow"},
        CallerNumberCase{"getGrid2_side_infinite", "getGrid2", {kInf}, 6, "Overflow"},
        CallerNumberCase{"creaCurvas_interval_10", "creaCurvas", {10.0, 0.0, 0, 0}, 0, ""},
        CallerNumberCase{"creaCurvas_interval_0", "creaCurvas", {0.0, 0.0, 0, 0}, 5,
                         "the contour interval 0 is not a number above 0"},
        CallerNumberCase{"creaCurvas_interval_minus_0", "creaCurvas", {-0.0, 0.0, 0, 0}, 5, "is not a number above 0"},
        CallerNumberCase{"creaCurvas_interval_negative", "creaCurvas", {-1.0, 0.0, 0, 0}, 5,
                         "is not a number above 0"},
        CallerNumberCase{"creaCurvas_interval_1e_minus_320", "creaCurvas", {1e-320, 0.0, 0, 0}, 7,
                         "gives more levels than the"},
        // Fewer than half a level: no collection, and nothing wrong.
        CallerNumberCase{"creaCurvas_interval_1e308", "creaCurvas", {1e308, 0.0, 0, 0}, 0, ""},
        CallerNumberCase{"creaCurvas_interval_nan", "creaCurvas", {kNaN, 0.0, 0, 0}, 5, "is not a number above 0"},
        CallerNumberCase{"creaCurvas_interval_infinite", "creaCurvas", {kInf, 0.0, 0, 0}, 5,
                         "is not a number above 0"},
        // 4.5E+13 levels: some 2.2 PB.
        CallerNumberCase{"creaCurvas_interval_past_what_fits", "creaCurvas", {1e-11, 0.0, 0, 0}, 7,
                         "levels, which need at least"},
        CallerNumberCase{"GetXsec_from_0", "GetXsec", {0.0, 1500.0, 3000.0, 1500.0, 1}, 0, ""},
        CallerNumberCase{"GetXsec_from_minus_0", "GetXsec", {-0.0, 1500.0, 3000.0, 1500.0, 1}, 0, ""},
        CallerNumberCase{"GetXsec_from_1e_minus_320", "GetXsec", {1e-320, 1500.0, 3000.0, 1500.0, 1}, 0, ""},
        CallerNumberCase{"GetXsec_from_1e308", "GetXsec", {1e308, 1500.0, 3000.0, 1500.0, 1}, 6,
                         "section line vertex 1"},
        CallerNumberCase{"GetXsec_from_nan", "GetXsec", {kNaN, 1500.0, 3000.0, 1500.0, 1}, 6, "section line vertex 1"},
        CallerNumberCase{"GetXsec_to_infinity", "GetXsec", {0.0, 1500.0, kInf, 1500.0, 1}, 6, "section line vertex 2"},
        CallerNumberCase{"GetXper_from_0", "GetXper", {"0,1500,3000,1500"}, 0, ""},
        CallerNumberCase{"GetXper_from_1e308", "GetXper", {"1e308,1500,3000,1500"}, 6, "section line vertex 1"}),
    [](const testing::TestParamInfo<CallerNumberCase>& p) { return p.param.name; });

// A client's split of an opened surface at an elevation that is not a number is
// refused, as each split refuses, and the server goes on serving: HorizontalSplit at NaN
// read past the end of an empty piece of the first triangle.
TEST_F(QvnModterr, ASplitAtAnElevationThatIsNotANumberIsRefusedAndTheServerKeepsServing) {
  AutomationClient client;
  const ObjectRef f = client.CreateObject("qvn_modTerr.clsFunciones");
  client.Call(f, "Reset");
  for (const auto& p : HillPoints()) client.Call(f, "getPT", {p[0], p[1], p[2]});
  client.Call(f, "creaDTM", {folder_.Path().string(), "hill", 0.001, 1000.0});
  const ObjectRef mesh = client.Call(f, "openDTM", {folder_.File("hill.dsp")}).ObjectValue();
  const auto noPart = [](const Argument& part) { return !part.value.IsObject() || !part.value.ObjectValue(); };
  for (const double elevation : {kNaN, kInf, -kInf}) {
    SCOPED_TRACE(elevation);
    std::vector<Argument> parts{{Variant(elevation)}, {Variant()}, {Variant()}};
    EXPECT_EQ(ErrorNumberOf([&] { client.Call(mesh, "HorizontalSplit", parts); }), errInvalidProcedureCall);
    client.Call(mesh, "HorizontalSplitSimple", parts);
    EXPECT_TRUE(noPart(parts[1]) && noPart(parts[2]));
    EXPECT_EQ(client.Call(mesh, "LastErrorCode").IntegerValue(), ecGeneralFailure);
  }
  std::vector<Argument> parts{{Variant(55.0)}, {Variant()}, {Variant()}};
  client.Call(mesh, "HorizontalSplit", parts);
  EXPECT_FALSE(noPart(parts[1]) || noPart(parts[2]));
}

// ---- Survey points ----

// A call that hands the modeller one point that is not a survey point, refused with
// Invalid procedure call or argument (5), described naming the point (in the
// full-stop form).
class QvnModterrSurveyPoints : public QvnModterr, public testing::WithParamInterface<CallerNumberCase> {};

// Beside a surface of four corners, a point that is not a number, lies past the plan
// range or has no numeric elevation is refused, named, with nothing changed or
// written: the model then builds the two triangles of the corners. getPT(NaN, 5.5,
// 5) was taken, written into the .xyz and left a surface of one triangle.
TEST_P(QvnModterrSurveyPoints, AreRefusedNamedAndNothingIsWritten) {
  const CallerNumberCase& c = GetParam();
  AutomationClient client;
  const ObjectRef f = client.CreateObject("qvn_modTerr.clsFunciones");
  client.Call(f, "Reset");
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}}) {
    client.Call(f, "getPT", {x, y, 5.0});
  }
  client.Call(f, "creaDTM", {folder_.Path().string(), "corners", 0.001, 1000.0});
  std::map<std::string, std::string> before;
  for (const std::string& name : Files()) before[name] = ReadFile(folder_.File(name));

  try {
    client.Call(f, c.member, c.args);
    ADD_FAILURE() << "the point was taken";
  } catch (const AutomationError& error) {
    EXPECT_EQ(error.Number(), c.error);
    EXPECT_NE(error.Description().find(InUsersForm(c.described) + " is not a survey point"), std::string::npos)
        << error.Description();
  }
  for (const std::string& name : Files()) EXPECT_EQ(ReadFile(folder_.File(name)), before[name]) << name;
  EXPECT_EQ(Files().size(), before.size());

  client.Call(f, "saveDTM", {"corners", folder_.File("current.dsp")});
  client.Call(f, "creaDTM", {folder_.Path().string(), "again", 0.001, 1000.0});
  for (const char* surface : {"current.dsp", "again.dsp"}) {
    TriangleMesh built;
    ASSERT_TRUE(built.LoadFromBinary(folder_.File(surface)));
    EXPECT_EQ(built.PointCount, 4) << surface;
    EXPECT_EQ(built.TriangleCount, 2) << surface;
    for (std::int32_t i = 1; i <= built.PointCount; ++i) {
      double x = 0, y = 0, z = 0;
      built.GetPoint(i, x, y, z);
      EXPECT_TRUE((x == 0 || x == 10) && (y == 0 || y == 10) && z == 5) << surface << " point " << i;
    }
  }
  EXPECT_EQ(ReadFile(folder_.File("again.xyz")), ReadFile(folder_.File("corners.xyz")));
}

INSTANTIATE_TEST_SUITE_P(
    Methods, QvnModterrSurveyPoints,
    testing::Values(
        CallerNumberCase{"getPT_x_nan", "getPT", {kNaN, 5.5, 5.0}, 5, "point 5 (NaN 5.5 5)"},
        CallerNumberCase{"getPT_x_infinite", "getPT", {kInf, 5.5, 5.0}, 5, "point 5 (Inf 5.5 5)"},
        CallerNumberCase{"getPT_x_minus_infinite", "getPT", {-kInf, 5.5, 5.0}, 5, "point 5 (-Inf 5.5 5)"},
        CallerNumberCase{"getPT_x_1e308", "getPT", {1e308, 5.5, 5.0}, 5, "point 5 (1E+308 5.5 5)"},
        CallerNumberCase{"getPT_y_2_to_the_31", "getPT", {5.5, 2147483648.0, 5.0}, 5, "point 5 (5.5 2147483648 5)"},
        CallerNumberCase{"getPT_z_nan", "getPT", {5.5, 5.5, kNaN}, 5, "point 5 (5.5 5.5 NaN)"},
        CallerNumberCase{"getPT_z_infinite", "getPT", {5.5, 5.5, kInf}, 5, "point 5 (5.5 5.5 Inf)"},
        CallerNumberCase{"getBoundary_y_nan", "getBoundary", {5.5, kNaN, 5.0}, 5,
                         "vertex 1 of the boundary (5.5 NaN 5)"},
        CallerNumberCase{"getBreak_x_infinite", "getBreak", {kInf, 5.5, 5.0}, 5,
                         "vertex 1 of the break line (Inf 5.5 5)"},
        CallerNumberCase{"getHole_z_nan", "getHole", {5.5, 5.5, kNaN}, 5, "vertex 1 of the hole (5.5 5.5 NaN)"},
        CallerNumberCase{"addXYZ_x_nan", "addXYZ", {kNaN, 5.5, 5.0}, 5, "point 5 (NaN 5.5 5)"},
        CallerNumberCase{"changeXYZ_to_y_1e308", "changeXYZ", {10.0, 10.0, 0.0, 10.0, 1e308, 5.0}, 5, "(10 1E+308 5)"},
        CallerNumberCase{"changeXYZ_to_z_infinite", "changeXYZ", {0.0, 0.0, 0.0, 0.5, 0.5, -kInf}, 5,
                         "(0.5 0.5 -Inf)"}),
    [](const testing::TestParamInfo<CallerNumberCase>& p) { return p.param.name; });

// A tab point file's line that is not a survey point fails the import, named by its
// line, before anything is built or written; the points of the lines before it stay
// the model's input points. So does a line that gives no point: a field past the range
// of a 64-bit float, one that is no number (NaN and inf among them) or fewer than three
// fields, each of which failed with its error alone, the line not named.
TEST_F(QvnModterr, FileImpRefusesALineThatIsNotASurveyPointAndWritesNothing) {
  struct Case {
    std::string line;
    std::int32_t number;
    std::string why;  // after "line 5 of <file>"
  };
  const std::string survey = " is not a survey point: x and y must be numbers below 2147483648 in size, z a number";
  const Case cases[] = {
      {"1e308\t5\t5", errInvalidProcedureCall, " " + InUsersForm("(1E+308 5 5)") + survey},
      {"5\t-2147483648\t5", errInvalidProcedureCall, " (5 -2147483648 5)" + survey},
      {"1e400\t5\t5", errOverflow, ": x lies beyond the range of a 64-bit float"},
      {InUsersForm("5\t-1.5e400\t5"), errOverflow, ": y lies beyond the range of a 64-bit float"},
      {"5\t5\t-1e309", errOverflow, ": z lies beyond the range of a 64-bit float"},
      {"NaN\t5\t5", errTypeMismatch, ": x is no number"},
      {"5\tinf\t5", errTypeMismatch, ": y is no number"},
      {"5\t5\t", errTypeMismatch, ": z is no number"},
      {"5\t5", errSubscriptOutOfRange, " holds fewer than three fields"},
      {"", errSubscriptOutOfRange, " holds fewer than three fields"},
  };
  const std::string corners = "0\t0\t5\r\n10\t0\t5\r\n10\t10\t5\r\n0\t10\t5\r\n";
  AutomationClient client;
  const ObjectRef f = client.CreateObject("qvn_modTerr.clsFunciones");
  client.Call(f, "Reset");
  for (const Case& c : cases) {
    const std::string points = folder_.Write("points.txt", corners + c.line + "\r\n" + corners);
    try {
      client.Call(f, "fileImp", {points, folder_.Path().string(), "imported", 0.001, 1000.0, 1});
      ADD_FAILURE() << c.line << " was taken";
    } catch (const AutomationError& error) {
      EXPECT_EQ(error.Number(), c.number) << c.line;
      EXPECT_EQ(error.Description(), StandardDescription(c.number) + ": line 5 of " + points + c.why) << c.line;
    }
    EXPECT_EQ(Files(), std::set<std::string>{"points.txt"}) << c.line;
    client.Call(f, "creaDTM", {folder_.Path().string(), "read", 0.001, 1000.0});
    TriangleMesh read;
    ASSERT_TRUE(read.LoadFromBinary(folder_.File("read.dsp")));
    EXPECT_EQ(read.TriangleCount, 2) << c.line;
    client.Call(f, "killTin", {folder_.File("read.???")});
  }
}

}  // namespace
}  // namespace qorven
