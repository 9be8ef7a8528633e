#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdlib>
#include <optional>

#include "platform/ui/qt_host_services.h"

namespace qorven::bench {

// The main of a benchmark program with Qt windows: runs the benchmarks that the
// command line names in a QApplication, on the offscreen platform unless
// QT_QPA_PLATFORM names another. With withHostServices, the library's host
// services are the application's (QtHostServices) while they run.
inline int RunQtBenchmarks(int argc, char** argv, bool withHostServices = false) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  std::optional<QtHostServices> host;
  if (withHostServices) SetHostServices(&host.emplace());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (withHostServices) SetHostServices(nullptr);
  return 0;
}

}  // namespace qorven::bench
