/*
 * Creates a uniquely named folder for a test and deletes it with the TempDir object. The helpers
 * resolve their relative names against the path chosen in the constructor and create parent
 * folders when they write. Cleanup collects errors without reporting them, so a failed removal
 * doesn't fail a test.
 */
#include "support/temp_dir.h"

#include <fcntl.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velloran::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "velloran-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and pattern
  // holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only folders behind; make them writable before removing.
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // fs::permissions follows links, so links are skipped to leave the mode of their targets
    // alone.
    if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

fs::path TempDir::write(const std::string& relative, std::string_view content) const {
  const fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return file;
}

fs::path TempDir::mkdir(const std::string& relative) const {
  const fs::path folder = path_ / relative;
  fs::create_directories(folder);
  return folder;
}

std::string TempDir::read(const std::string& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

platform::UniqueFd folder_of(const TempDir& dir, const std::string& relative) {
  // O_DIRECTORY makes the open fail when the name is not a folder.
  return platform::UniqueFd(::open((dir.path() / relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace velloran::testing
