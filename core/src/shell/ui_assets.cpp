/*
 * Looks an embedded asset up by exact path and inflates it with zlib into a new string.
 */
#include "shell/ui_assets.h"

#include <zlib.h>

namespace velloran::shell {

std::optional<AssetBytes> load_asset(std::string_view path) {
  if (path.empty() || path == "/") path = "/index.html";
  for (const EmbeddedAsset& asset : embedded_assets()) {
    if (path != asset.path) continue;
    std::string bytes(asset.size, '\0');
    // Passes the buffer's capacity in and comes back as the count of bytes written.
    uLongf size = asset.size;
    if (uncompress(reinterpret_cast<Bytef*>(bytes.data()), &size, asset.compressed, asset.compressed_size) != Z_OK) {
      return std::nullopt;
    }
    bytes.resize(size);
    return AssetBytes{asset.mime, std::move(bytes)};
  }
  return std::nullopt;
}

}  // namespace velloran::shell
