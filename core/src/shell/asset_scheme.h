#pragma once

#include <webkit2/webkit2.h>

namespace velloran::shell {

inline constexpr const char* kScheme = "velloran";
inline constexpr const char* kAppOrigin = "velloran://app";

/// Serves the embedded UI bundle from velloran://app/… with the pages' CSP.
void register_asset_scheme(WebKitWebContext* context);

/// True for addresses inside the app itself.
bool is_app_uri(const char* uri);

}  // namespace velloran::shell
