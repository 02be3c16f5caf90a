#pragma once
// A real folder on disk for one test, removed afterwards.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace velloran::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

  /// Writes a file (creating its folders) relative to this folder.
  std::filesystem::path write(const std::string& relative, std::string_view content = "") const;
  /// Creates a folder (and its parents) relative to this folder.
  std::filesystem::path mkdir(const std::string& relative) const;
  /// Reads a file relative to this folder.
  std::string read(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

/// The folder (or one below it) opened, for the calls that work relative to an open folder.
platform::UniqueFd folder_of(const TempDir& dir, const std::string& relative = ".");

}  // namespace velloran::testing
