#include <QLabel>
#include <filesystem>

#include "programs/adminsup/tests/explorer_fixture.h"
#include "tests/support/fake_host.h"

namespace qorven {
namespace {

using testing_support::Bytes;
using testing_support::ExplorerTest;

class LandXmlExportTest : public ExplorerTest {};

TEST_F(LandXmlExportTest, ExportsTheCurrentSurfaceWithItsBoundaryAndBreakLines) {
  WriteSurface(Surfaces, "terrain", "terrain", 100, 2);
  Surfaces.Write("terrain.bnd", "ZONA_INC\r\n0 0 100\r\n10 0 100\r\n10 10 102\r\n");
  Surfaces.Write("terrain.brk", "BREAKLINE\r\n0 0 100\r\n10 10 102\r\n");
  Open();
  ClickRow(0);
  const std::string target = Other.File("terrain");
  Desktop.ChooseNextFile(target);
  Press("cmdExportar");

  const std::string document = Bytes(target);  // written as typed, without an extension
  EXPECT_EQ(document.rfind("<?xml", 0), 0u);
  EXPECT_NE(document.find("<Surface name=\"terrain\" desc=\"\"><SourceData><Boundaries>"), std::string::npos);
  EXPECT_NE(document.find("<Breaklines><Breakline desc=\"break\" brkType=\"standard\"><PntList3D>0 0.000 100.000 "
                          "10.000 10.000 102.000</PntList3D>"),
            std::string::npos);
  EXPECT_EQ(document.find('\n'), document.size() - 1);
  ASSERT_EQ(Desktop.Asked.size(), 2u);
  EXPECT_EQ(Desktop.Asked[0].kind, ScriptedDesktop::Kind::SaveFileName);
  EXPECT_EQ(Desktop.Asked[0].text, "t18");
  EXPECT_EQ(Desktop.Asked[0].title, Surfaces.Path().string());  // the dialog starts in the folder
  EXPECT_EQ(Desktop.Asked[1].text, "t79");
  EXPECT_EQ(Explorer->findChild<QLabel*>("Label3")->text(), "t79");
}

// A vertex of the ".bnd" or ".brk" file with a number past the range of a 64-bit float
// took the coordinates of the vertex before it, and the document was written with
// that wrong vertex. It is refused by name, as every vertex that is no survey point,
// and no document is written.
TEST_F(LandXmlExportTest, VertexThatIsNoSurveyPointIsNamedAndNothingIsWritten) {
  WriteSurface(Surfaces, "terrain", "terrain", 100, 2);
  const std::pair<const char*, const char*> files[] = {
      {"terrain.brk", "BREAKLINE\r\n0 0 100\r\n1e400 10 102\r\n"},
      {"terrain.bnd", "ZONA_INC\r\n0 0 100\r\n10 0 100\r\n10 3e9 102\r\n"}};
  const char* const named[] = {"vertex 2 of break line 1 of terrain.brk (Inf 10 102)",
                               "vertex 3 of boundary 1 of terrain.bnd (10 3000000000 102)"};
  Open();
  ClickRow(0);
  for (int k = 0; k < 2; ++k) {
    Surfaces.Write(files[k].first, files[k].second);
    if (k == 1) std::filesystem::remove(Surfaces.File("terrain.brk"));
    const std::string target = Other.File("terrain.xml");
    Desktop.ChooseNextFile(target);
    Press("cmdExportar");
    ASSERT_EQ(Desktop.MessagesShown().size(), static_cast<std::size_t>(k + 1));
    EXPECT_EQ(Desktop.MessagesShown()[k], "t96 " + target + ": " + named[k] +
                                              " is not a survey point: x and y must be numbers below 2147483648 in "
                                              "size, z a number");
    EXPECT_TRUE(std::filesystem::is_empty(Other.Path()));
  }
}

// Memory that runs out while the document is written (a pass of the message loop that
// fails to allocate stands for it) left the handler for the event loop, which ended the
// program: it is now told, and no document is left.
TEST_F(LandXmlExportTest, MemoryRunningOutIsToldAndWritesNothing) {
  WriteSurface(Surfaces, "terrain", "terrain", 100, 2);
  Open();
  ClickRow(0);
  Desktop.ChooseNextFile(Other.File("terrain.xml"));
  test::FakeHost host = test::OutOfMemoryAtFirstPass();
  SetHostServices(&host);
  Press("cmdExportar");
  SetHostServices(nullptr);
  EXPECT_GE(host.messageLoopPasses, 1);
  ASSERT_EQ(Desktop.Asked.size(), 2u);
  EXPECT_EQ(Desktop.Asked[1].text, "Out of memory");
  EXPECT_TRUE(std::filesystem::is_empty(Other.Path()));
}

TEST_F(LandXmlExportTest, CancellingOrASurfaceWithoutTrianglesWritesNothing) {
  WriteSurface(Surfaces, "terrain", "terrain", 100);
  TriangleMesh empty;
  empty.Tag = "empty";
  empty.SaveToBinary(Surfaces.File("empty.dsp"));
  Open();
  ClickRow(1);  // terrain, after empty
  Press("cmdExportar");  // the dialog is cancelled
  ASSERT_EQ(Desktop.Asked.size(), 1u);
  EXPECT_EQ(Desktop.Asked[0].kind, ScriptedDesktop::Kind::SaveFileName);

  ClickRow(0);
  Desktop.ChooseNextFile(Other.File("empty.xml"));
  Press("cmdExportar");
  ASSERT_EQ(Desktop.Asked.size(), 2u);
  EXPECT_EQ(Desktop.Asked[1].text, "t94 empty");
  EXPECT_TRUE(std::filesystem::is_empty(Other.Path()));
}

}  // namespace
}  // namespace qorven
