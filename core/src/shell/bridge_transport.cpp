#include "shell/bridge_transport.h"

#include <optional>
#include <string>

#include "bridge/request_text.h"
#include "common/json_writer.h"
#include "shell/answer_writing.h"
#include "shell/dialogs.h"
#include "shell/main_thread.h"

namespace velloran::shell {

namespace {

// Keeps the reply and the page's JS context alive until the answer is sent.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* js;

  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), js(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void resolve(const std::string& json_text) {
    JSCValue* value = jsc_value_new_from_json(js, json_text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  }
  void reject(const std::string& message) { webkit_script_message_reply_return_error_message(reply, message.c_str()); }
};

// The page's message as JSON, within the same bounds as every call text; a
// message past them is answered with the bounds' own error.
Result<Json> message_json(JSCValue* value) {
  char* text = jsc_value_to_json(value, 0);
  Result<Json> message = parse_request_text(text ? text : "null");
  g_free(text);
  return message;
}

// Where a call's answer goes: its page, through the main thread.
struct PageAnswer {
  std::shared_ptr<PendingReply> pending;
  LargeAnswers* answers;
  const WebKitWebView* view;  // only a key: by the time the answer is in, its window may be gone

  // The reply and the JS context may only be released on the main thread, so this reference
  // is handed over, not copied: a copy dropped last on the command thread would finalise them there.
  void operator()(ReadyAnswer ready) {
    post_to_main([answers = answers, view = view, pending = std::move(pending), ready = std::move(ready)]() mutable {
      if (!ready.ok) return pending->reject(ready.error);
      if (!ready.large) return pending->resolve(ready.text);
      pending->resolve(large_answer_reply(answers->hold(view, std::move(ready.text))));
    });
  }
};

// The answer is written, and compressed when large, on the command's thread, so the
// window's thread only hands it over.
ReplyFn answered_by(PageAnswer page) {
  return [page = std::move(page)](Reply answer) mutable { page(make_ready(std::move(answer))); };
}

gboolean on_command(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* context = static_cast<TransportContext*>(data);
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  Result<Json> parsed = message_json(value);
  if (!parsed) {
    pending->reject(parsed.error());
    return TRUE;
  }
  Json& message = *parsed;
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    pending->reject("invalid bridge message: expected {cmd, args}");
    return TRUE;
  }
  AppWindow* window = context->windows->find(context->view);
  const std::string label = window ? window->label : "";
  Json args = message.contains("args") ? std::move(message["args"]) : Json(nullptr);
  std::string command = message["cmd"].get<std::string>();
  Dispatcher* dispatcher = context->dispatcher;
  PageAnswer page{std::move(pending), context->large_answers, context->view};
  std::shared_ptr<vault::EarlyListing> early = context->early_listing.lock();
  if (early && early->claim(label, command, args)) {
    // In the call's turn, where the listing itself would run: the page's watcher was asked for by then.
    dispatcher->in_turn([early, dispatcher, label, command = std::move(command), args = std::move(args),
                         page = std::move(page)]() mutable {
      if (std::optional<ReadyAnswer> ready = early->take()) return page(std::move(*ready));
      dispatcher->dispatch(label, command, std::move(args), answered_by(std::move(page)));
    });
    return TRUE;
  }
  dispatcher->dispatch(label, command, std::move(args), answered_by(std::move(page)));
  return TRUE;
}

gboolean on_dialog(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* context = static_cast<TransportContext*>(data);
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  const Result<Json> parsed = message_json(value);
  const Json message = parsed ? *parsed : Json(nullptr);
  const std::string kind = message.is_object() ? message.value("kind", "") : "";
  const std::string text = message.is_object() ? message.value("message", "") : "";
  AppWindow* window = context->windows->find(context->view);
  GtkWindow* parent = window ? window->window : nullptr;
  if (kind == "confirm") {
    ask_yes_no(parent, text, [pending](bool yes) { pending->resolve(yes ? "true" : "false"); });
  } else {
    show_message(parent, text);
    pending->resolve("null");
  }
  return TRUE;
}

}  // namespace

void install_bridge(WebKitUserContentManager* content, TransportContext context) {
  auto* owned = new TransportContext(context);
  g_object_set_data_full(G_OBJECT(content), "velloran-transport", owned,
                         [](gpointer data) { delete static_cast<TransportContext*>(data); });
  g_signal_connect(context.view, "destroy", G_CALLBACK(+[](GtkWidget* view, gpointer answers) {
                     static_cast<LargeAnswers*>(answers)->forget(WEBKIT_WEB_VIEW(view));
                   }),
                   context.large_answers);
  g_signal_connect(content, "script-message-with-reply-received::velloran", G_CALLBACK(on_command), owned);
  g_signal_connect(content, "script-message-with-reply-received::velloranDialog", G_CALLBACK(on_dialog), owned);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "velloran", nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "velloranDialog", nullptr);
}

}  // namespace velloran::shell
