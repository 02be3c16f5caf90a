#pragma once
// The UI bundle compiled into the GUI binary (see core/tools/embed_assets.cpp).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velloran::shell {

struct EmbeddedAsset {
  const char* path;  // "/index.html"
  const char* mime;
  const unsigned char* compressed;
  std::size_t compressed_size;
  std::size_t size;
};

/// Every asset of the bundle (generated at build time).
const std::vector<EmbeddedAsset>& embedded_assets();

struct AssetBytes {
  std::string mime;
  std::string bytes;
};

/// The decompressed asset at `path` ("/" means "/index.html"), or nullopt.
std::optional<AssetBytes> load_asset(std::string_view path);

}  // namespace velloran::shell
