#pragma once

#include <cstdint>
#include <string>

#include "programs/modterr/progress_form.h"

namespace qorven {

// Records what the progress window and the cancel question show.
class RecordingView : public ProgressFormView {
 public:
  void ShowProgress(const std::string& caption) override {
    shown = true;
    ++shows;
    caption_ = caption;
  }
  void CloseProgress() override { shown = false; }
  void SetBar(std::int32_t minimum, std::int32_t maximum, std::int32_t value) override {
    barMinimum = minimum;
    barMaximum = maximum;
    barValue = value;
  }
  void SetLabel(const std::string& text) override { label = text; }
  void RepaintLabel() override {}
  void ShowCancelQuestion(const std::string& yes, const std::string& no) override { question = yes + "/" + no; }
  void CloseCancelQuestion() override { question.clear(); }

  bool shown = false;
  int shows = 0;  // how many times the window was shown
  std::string caption_, label, question;
  std::int32_t barMinimum = 0, barMaximum = 0, barValue = 0;
};

}  // namespace qorven
