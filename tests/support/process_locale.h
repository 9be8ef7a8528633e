#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <utility>

#include "surface/support/number_text.h"

namespace qorven::testing_support {

// A text of numbers written with `separator`: every "." of the full-stop form becomes it.
inline std::string WithDecimalSeparator(std::string fullStopText, char separator) {
  for (char& c : fullStopText) {
    if (c == '.') c = separator;
  }
  return fullStopText;
}

// An expected text in the user's form: every "." of the full-stop form becomes the
// decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG), which the
// programs take for numbers shown and written in the user's form.
inline std::string InUsersForm(std::string fullStopText) {
  return WithDecimalSeparator(std::move(fullStopText), LocaleDecimalSeparator());
}

// The process locales every number reader and writer is run under: "C", and two
// with a decimal comma as the suite's users have them. QApplication sets the
// process's C locale from the environment when it starts (setlocale(LC_ALL, "")),
// so in a window or server process the C library reads and writes numbers by the
// user's locale.
inline const char* const kProcessLocales[] = {"C", "es_ES.UTF-8", "de_DE.UTF-8"};

// Sets the process's C locale as QApplication does under LC_ALL=<name>, for the
// life of the object; the locale before comes back at its end. A locale that is
// not installed fails the test.
class ScopedProcessLocale {
 public:
  explicit ScopedProcessLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
    if (std::setlocale(LC_ALL, name) == nullptr) {
      ADD_FAILURE() << "locale " << name << " is not installed: scripts/install-deps.sh generates it";
    }
  }
  ~ScopedProcessLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  ScopedProcessLocale(const ScopedProcessLocale&) = delete;
  ScopedProcessLocale& operator=(const ScopedProcessLocale&) = delete;

 private:
  std::string previous_;
};

// A suite whose tests run once under each process locale (QORVEN_UNDER_PROCESS_LOCALES);
// Base is the fixture the tests need besides.
template <typename Base = testing::Test>
class UnderProcessLocale : public Base, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    Base::SetUp();
    locale_.emplace(GetParam());
  }
  void TearDown() override {
    locale_.reset();
    Base::TearDown();
  }

 private:
  std::optional<ScopedProcessLocale> locale_;
};

// A test name part for a locale name: es_ES.UTF-8 gives es_ES_UTF_8.
inline std::string LocaleTestName(const testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (c == '.' || c == '-') c = '_';
  }
  return name;
}

}  // namespace qorven::testing_support

// Runs every TEST_P of `suite` (an UnderProcessLocale) once under each process locale.
#define QORVEN_UNDER_PROCESS_LOCALES(suite)                                                                  \
  INSTANTIATE_TEST_SUITE_P(ProcessLocales, suite, testing::ValuesIn(::qorven::testing_support::kProcessLocales), \
                           ::qorven::testing_support::LocaleTestName)
