#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/registry/tests/scoped_registry.h"
#include "platform/ui/scripted_desktop.h"
#include "platform/ui/tests/offscreen_application.h"
#include "programs/adminsup/admin_state.h"
#include "programs/adminsup/frm_explorador_superficies.h"
#include "surface/tin/triangle_mesh.h"
#include "tests/support/temp_folder.h"

namespace qorven::testing_support {

// The square (x0, y0)-(x0 + 10, y0 + 10) as two triangles, its corners at the
// elevations z (south-west), z, z + rise (north-east), z + rise.
inline std::shared_ptr<TriangleMesh> SquareSurface(const std::string& name, double z, double rise = 0, double x0 = 0,
                                                   double y0 = 0) {
  auto surface = std::make_shared<TriangleMesh>();
  surface->AddPoint(x0, y0, z);
  surface->AddPoint(x0 + 10, y0, z);
  surface->AddPoint(x0 + 10, y0 + 10, z + rise);
  surface->AddPoint(x0, y0 + 10, z + rise);
  surface->AddTriangle(x0, y0, z, 1, x0, y0 + 10, z + rise, 4, x0 + 10, y0 + 10, z + rise, 3);
  surface->AddTriangle(x0, y0, z, 1, x0 + 10, y0 + 10, z + rise, 3, x0 + 10, y0, z, 2);
  surface->Tag = name;
  return surface;
}

// A surface of side x side points 1 m apart, two triangles per cell, rising 0.7 m per
// metre eastwards from z 100: plenty of progress events, and elevation bands that cut
// its triangles.
inline void WriteSlopeSurface(const std::string& path, const std::string& name, int side) {
  TriangleMesh surface;
  const auto z = [](int x) { return 100 + 0.7 * x; };
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) surface.AddPoint(x, y, z(x));
  }
  const auto index = [side](int x, int y) { return y * side + x + 1; };
  for (int y = 0; y + 1 < side; ++y) {
    for (int x = 0; x + 1 < side; ++x) {
      surface.AddTriangle(x, y, z(x), index(x, y), x, y + 1, z(x), index(x, y + 1), x + 1, y + 1, z(x + 1),
                          index(x + 1, y + 1));
      surface.AddTriangle(x, y, z(x), index(x, y), x + 1, y + 1, z(x + 1), index(x + 1, y + 1), x + 1, y, z(x + 1),
                          index(x + 1, y));
    }
  }
  surface.Tag = name;
  surface.SaveToBinary(path);
}

inline std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A surfaces folder and a second folder beside it, the explorer on the first, every
// dialog answered by a script, texts "t1".."t106".
class ExplorerTest : public OffscreenApplicationTest {
 protected:
  void SetUp() override {
    SetDesktop(&Desktop);
    std::vector<std::string> texts;
    for (int n = 1; n <= 106; ++n) texts.push_back("t" + std::to_string(n));
    State.Texts = MessageList(texts);
  }
  void TearDown() override { SetDesktop(nullptr); }

  // Writes a binary surface file <title>.dsp whose stored name is tag.
  std::string WriteSurface(const TempFolder& folder, const std::string& title, const std::string& tag, double z,
                           double rise = 0) const {
    const std::string path = folder.File(title + ".dsp");
    SquareSurface(tag, z, rise)->SaveToBinary(path);
    return path;
  }

  // Writes a small companion file for each extension.
  void WriteCompanions(const TempFolder& folder, const std::string& title, const std::vector<std::string>& extensions) {
    for (const std::string& extension : extensions) folder.Write(title + extension, title + extension + "\r\n");
  }

  std::set<std::string> FilesOf(const TempFolder& folder) const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Every file of the surfaces folder with its bytes (a folder with none).
  std::map<std::string, std::string> Contents() const {
    std::map<std::string, std::string> contents;
    for (const std::string& name : FilesOf(Surfaces)) {
      contents[name] = std::filesystem::is_directory(Surfaces.File(name)) ? "" : Bytes(Surfaces.File(name));
    }
    return contents;
  }

  void Open() {
    Explorer = std::make_unique<FrmExploradorSuperficies>(State);
    Explorer->show();
    ASSERT_TRUE(Explorer->Load("Project^" + Surfaces.Path().string()));
  }

  // A window of the explorer by its object name (the windows have no meta-object of
  // their own, so findChild cannot tell them apart by class).
  template <class Window>
  Window* Find(const char* name) const {
    return dynamic_cast<Window*>(Explorer->findChild<QWidget*>(name));
  }

  QTreeWidget* List() const { return Explorer->findChild<QTreeWidget*>("ListBox1"); }
  void Press(const char* button) const { Explorer->findChild<QPushButton*>(button)->click(); }
  std::vector<std::string> Row(int row) const {
    std::vector<std::string> texts;
    for (int column = 0; column < 5; ++column) texts.push_back(List()->topLevelItem(row)->text(column).toStdString());
    return texts;
  }
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    QTreeWidget* list = List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->topLevelItem(row)).center());
  }

  ScopedRegistry Registry;
  TempFolder Surfaces = TempFolder::Nested("surfaces");
  TempFolder Other;
  ScriptedDesktop Desktop;
  AdminState State;
  std::unique_ptr<FrmExploradorSuperficies> Explorer;
};

}  // namespace qorven::testing_support
