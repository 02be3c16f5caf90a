#pragma once
// Points the per-user data folder at a temporary folder for one test, so no
// test ever reads or writes the real user's state file.

#include <stdlib.h>

#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace velloran::testing {

class ScopedDataHome {
 public:
  ScopedDataHome() {
    if (const char* old = ::getenv("XDG_DATA_HOME")) saved_ = old;
    ::setenv("XDG_DATA_HOME", home_.str().c_str(), 1);
  }
  ~ScopedDataHome() {
    if (saved_) {
      ::setenv("XDG_DATA_HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
  }
  ScopedDataHome(const ScopedDataHome&) = delete;
  ScopedDataHome& operator=(const ScopedDataHome&) = delete;

  const TempDir& home() const { return home_; }
  /// The state file's path relative to the temporary data home.
  static constexpr const char* kStateFile = "com.harlo.velloran/state.json";

 private:
  TempDir home_;
  std::optional<std::string> saved_;
};

}  // namespace velloran::testing
