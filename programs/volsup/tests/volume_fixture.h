#pragma once

#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "programs/common/message_list.h"
#include "programs/volsup/volume_calculator.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven::testing_support {

// The bytes of a file.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Texts "t1", "t2" ... one for each text the calculator uses (kMessageCount).
inline MessageList VolumeTexts() {
  std::vector<std::string> texts;
  for (int n = 1; n <= kMessageCount; ++n) texts.push_back("t" + std::to_string(n));
  return MessageList(texts);
}

// A surface named `name` over [x0, x1] x [y0, y1] of cells x cells squares, each cut
// into two triangles, at elevation z(x, y); re-indexed.
inline std::shared_ptr<TriangleMesh> PlaneSurface(const std::string& name, double x0, double y0, double x1, double y1,
                                                  int cells, const std::function<double(double, double)>& z) {
  auto mesh = std::make_shared<TriangleMesh>();
  const double dx = (x1 - x0) / cells;
  const double dy = (y1 - y0) / cells;
  const auto corner = [&](int i, int j) { return std::pair(x0 + i * dx, y0 + j * dy); };
  const auto add = [&](std::pair<double, double> a, std::pair<double, double> b, std::pair<double, double> c) {
    mesh->AddTriangle(a.first, a.second, z(a.first, a.second), 0, b.first, b.second, z(b.first, b.second), 0,
                      c.first, c.second, z(c.first, c.second), 0);
  };
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      add(corner(i, j), corner(i + 1, j), corner(i + 1, j + 1));
      add(corner(i, j), corner(i + 1, j + 1), corner(i, j + 1));
    }
  }
  mesh->Reindex();
  mesh->Tag = name;
  return mesh;
}

// A zone polygon of kind csHull through the plan vertices, as the zone file gives it
// (not closed).
inline std::shared_ptr<PointList> Zone(std::initializer_list<std::pair<double, double>> vertices) {
  auto zone = std::make_shared<PointList>();
  zone->Model = csHull;
  for (const auto& [x, y] : vertices) zone->AddVertex(x, y, 0, 0);
  return zone;
}

// A main window that records what the computations show.
class RecordingCalculatorView : public CalculatorView {
 public:
  std::vector<std::string> Statuses;
  int ProgressMaximum = -1;
  int ProgressValue = -1;
  int ReportsShown = 0;
  std::function<void()> WhileShowingStatus;  // runs inside every ShowStatus

  void ShowStatus(const std::string& text) override {
    Statuses.push_back(text);
    if (WhileShowingStatus) WhileShowingStatus();
  }
  void SetProgressMaximum(int maximum) override { ProgressMaximum = maximum; }
  void SetProgressValue(int value) override { ProgressValue = value; }
  void BeginStep(const std::string& status) override {
    ShowStatus(status);
    ProgressMaximum = 100;
    ProgressValue = 0;
  }
  void ShowReport() override { ++ReportsShown; }
};

}  // namespace qorven::testing_support
