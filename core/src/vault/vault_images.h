#pragma once
// The vault's image files, for the preview: listed by path, and read for the
// page only when they are what their name says, found below the vault folder.

#include <string>
#include <string_view>
#include <vector>

#include "bridge/window_resources.h"
#include "common/result.h"

namespace velloran::vault {

/// The content type of an image file by its extension (any case); "" for other files.
std::string image_content_type(std::string_view path);

/// True when `bytes` start as a file of `content_type` does.
bool looks_like(std::string_view content_type, std::string_view bytes);

struct VaultImage {
  std::string content_type;
  std::string bytes;
};

/// Files larger than this are not served to the page.
inline constexpr std::size_t kMaxImageBytes = 64u << 20;

/// Reads the image at the vault-relative `relative`: opened below the vault
/// folder (no "..", links followed only while they stay inside), a regular
/// file of an image type whose contents match that type.
Result<VaultImage> read_vault_image(const std::string& vault, const std::string& relative);

/// Vault-relative paths of every image file, attachment folders included;
/// hidden folders and node_modules are left out, links to folders not followed.
Result<std::vector<std::string>> list_vault_images(const std::string& vault);

/// The vault a window has open, kept among the window's resources.
struct WindowVault : WindowResource {
  explicit WindowVault(std::string path) : path(std::move(path)) {}
  std::string path;
};
inline constexpr const char* kWindowVaultSlot = "vault";

}  // namespace velloran::vault
