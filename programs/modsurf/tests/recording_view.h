/*
 * A BuildProgressView that draws nothing and records each call instead, so tests can check how
 * often the window was loaded and unloaded, every caption in the order shown, and the last bar
 * value and label.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "programs/modsurf/build_progress.h"

namespace qorven::testing_support {

// A progress window that records what it is told to show.
class RecordingView : public BuildProgressView {
 public:
  int Loads = 0;
  int Unloads = 0;
  bool Hidden = false;
  std::string Caption = "QORVEN";
  std::vector<std::string> Captions;
  std::optional<int> Bar;
  std::string Label = "100%";

  void Load() override { ++Loads; }
  void ShowCaption(const std::string& caption) override {
    Caption = caption;
    Captions.push_back(caption);
  }
  void ShowProgress(std::optional<int> barValue, const std::string& label) override {
    // An empty barValue keeps the previous bar value, while the label is replaced on every call.
    if (barValue) Bar = barValue;
    Label = label;
  }
  void Repaint() override {}
  void Hide() override { Hidden = true; }
  void Unload() override { ++Unloads; }
};

// Texts "t1".."t50".
inline MessageList NumberedTexts() {
  std::vector<std::string> texts;
  for (int n = 1; n <= 50; ++n) texts.push_back("t" + std::to_string(n));
  return MessageList(texts);
}

}  // namespace qorven::testing_support
