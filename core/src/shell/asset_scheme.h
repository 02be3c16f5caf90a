#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/large_answers.h"

namespace velloran::shell {

inline constexpr const char* kScheme = "velloran";
inline constexpr const char* kAppOrigin = "velloran://app";

inline constexpr const char* kVaultOrigin = "velloran://vault";

/// The vault the window showing `view` has open, if any.
using VaultOfView = std::function<std::optional<std::string>(WebKitWebView* view)>;

/// Serves the embedded UI bundle from velloran://app/… with the pages' CSP,
/// the image files of each window's own vault from velloran://vault/…, and
/// large command answers held for a view from velloran://app/.answers/<token>.
void register_asset_scheme(WebKitWebContext* context, VaultOfView vault_of, LargeAnswers* large_answers);

/// True for addresses inside the app itself.
bool is_app_uri(const char* uri);

}  // namespace velloran::shell
