#include "shell/bridge_transport.h"

#include <malloc.h>

#include <string>

#include "bridge/request_text.h"
#include "common/json_writer.h"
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
  context->dispatcher->dispatch(label, message["cmd"].get<std::string>(), std::move(args),
                                [pending, answers = context->large_answers, view = context->view](Reply answer) mutable {
    // Written and compressed here, on the command's thread, so the window's thread only hands it over.
    std::optional<AnswerBytes> gathered;
    if (answer.ok) gathered = gather_answer([&answer](const TextSink& sink) { write_result(answer, sink); });
    // Should compression fail, the answer goes inside the reply as a small one does.
    if (answer.ok && !gathered) gathered = AnswerBytes{result_text(answer), false};
    const bool large = gathered && gathered->compressed;
    std::string text = gathered ? std::move(gathered->bytes) : "";
    if (large) {
      // What wrote the answer (a listing's index of every note) goes now, and with it
      // everything the writing took goes back to the system.
      answer.text = nullptr;
      answer.value = nullptr;
      ::malloc_trim(0);
    }
    // The reply and the JS context may only be released on the main thread, so this
    // reference is handed over, not copied: a copy dropped last on the command thread
    // would finalise them there.
    // The view is only a key here: by the time the answer is in, its window may be gone.
    post_to_main([answers, view, large, pending = std::move(pending), ok = answer.ok, text = std::move(text),
                  error = std::move(answer.error)]() mutable {
      if (!ok) return pending->reject(error);
      if (!large) return pending->resolve(text);
      pending->resolve(large_answer_reply(answers->hold(view, std::move(text))));
    });
  });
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
