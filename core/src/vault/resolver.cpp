#include "vault/resolver.h"

#include <cerrno>
#include <system_error>

#include "platform/files.h"

namespace velloran::vault {

namespace fs = std::filesystem;

Result<std::vector<std::string>> split_relative(const std::string& relative) {
  if (relative.starts_with('/')) return Error{kPathEscapes};
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    std::string part = relative.substr(start, end - start);
    if (part == "..") {
      if (parts.empty()) return Error{kPathEscapes};
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  if (parts.empty()) return Error{kPathEscapes};
  return parts;
}

bool is_within(const fs::path& outer, const fs::path& inner) {
  auto o = outer.begin();
  auto i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty() && std::next(o) == outer.end()) break;  // trailing separator
    if (i == inner.end() || *o != *i) return false;
  }
  return true;
}

namespace {

// The nearest folder at or above `folder` that exists (links followed).
fs::path nearest_existing(fs::path folder) {
  std::error_code ec;
  while (!fs::exists(folder, ec) && folder.has_relative_path()) folder = folder.parent_path();
  return folder;
}

Result<fs::path> real_path(const fs::path& path) {
  std::error_code ec;
  fs::path real = fs::canonical(path, ec);
  if (ec) return Error{ec.message()};
  return real;
}

}  // namespace

Result<fs::path> resolve(const std::string& vault, const std::string& relative) {
  // The system reads a path only up to its first NUL byte: "..\0x" would pass
  // the component checks below as a plain name and then name the parent.
  if (vault.find('\0') != std::string::npos || relative.find('\0') != std::string::npos) {
    return Error{platform::error_text(EINVAL)};
  }
  Result<std::vector<std::string>> parts = split_relative(relative);
  if (!parts) return std::move(parts).take_error();

  Result<fs::path> real_vault = real_path(vault);
  if (!real_vault) return real_vault;

  fs::path item = vault;
  for (const std::string& part : *parts) item /= part;
  const fs::path folder = item.parent_path();

  // A link inside the vault that leads out of it is caught; nothing is created.
  Result<fs::path> existing = real_path(nearest_existing(folder));
  if (!existing) return existing;
  if (!is_within(*real_vault, *existing)) return Error{kPathEscapes};
  return item;
}

}  // namespace velloran::vault
