#pragma once
// Carries calls from a page to the dispatcher and answers back: a script
// message handler with reply, so `postMessage` returns a Promise that
// resolves with the result or rejects with the bare error string.

#include <webkit2/webkit2.h>

#include <memory>

#include "bridge/dispatcher.h"
#include "vault/early_listing.h"
#include "shell/large_answers.h"
#include "shell/windows.h"

namespace velloran::shell {

struct TransportContext {
  Dispatcher* dispatcher;
  WindowRegistry* windows;
  WebKitWebView* view;
  LargeAnswers* large_answers;  // outlives every view
  std::weak_ptr<vault::EarlyListing> early_listing;  // the saved vault's listing made at start-up, if any
};

/// Installs the command handler ("velloran") and the dialog handler
/// ("velloranDialog") on a view's content manager.
void install_bridge(WebKitUserContentManager* content, TransportContext context);

}  // namespace velloran::shell
