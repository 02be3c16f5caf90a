/*
 * Builds GTK dialogs that deliver their result through the "response" signal instead of a nested
 * loop, so the caller gets control back while the box is still open. A callback has to outlive the
 * call that supplied it, so it moves to the heap and belongs to the signal connection, whose
 * destroy notify deletes it. Each response handler also disposes of its own dialog.
 */
#include "shell/dialogs.h"

#include <cstdlib>
#include <cstring>

namespace velloran::shell {

namespace {

// The caller owns the result. The deduced type must match the std::function type that the handler
// and the destroy notify cast back to.
template <class Fn>
Fn* keep(Fn fn) {
  return new Fn(std::move(fn));
}

}  // namespace

void show_message(GtkWindow* parent, const std::string& message) {
  // The text goes through "%s" so that a percent sign in it is not read as a format.
  GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_INFO, GTK_BUTTONS_OK,
                                          "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(box), "Velloran");
  g_signal_connect(box, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(box);
}

void ask_yes_no(GtkWindow* parent, const std::string& message, std::function<void(bool)> done) {
  // With a non-empty value, `done` runs before this function returns; "yes" gives true and other
  // text false. An empty value still shows the dialog.
  if (const char* scripted = std::getenv("VELLORAN_AUTO_CONFIRM"); scripted && *scripted) {
    done(std::strcmp(scripted, "yes") == 0);
    return;
  }
  GtkWidget* box = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                          GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(box), "Velloran");
  g_signal_connect_data(
      box, "response", G_CALLBACK(+[](GtkDialog* dialog, int response, gpointer data) {
        (*static_cast<std::function<void(bool)>*>(data))(response == GTK_RESPONSE_YES);
        gtk_widget_destroy(GTK_WIDGET(dialog));
      }),
      keep(std::move(done)), [](gpointer data, GClosure*) { delete static_cast<std::function<void(bool)>*>(data); },
      GConnectFlags(0));
  gtk_widget_show(box);
}

void choose_folder(GtkWindow* parent, std::function<void(std::optional<std::string>)> done) {
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(nullptr, parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  using Done = std::function<void(std::optional<std::string>)>;
  g_signal_connect_data(
      chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, gpointer data) {
        // Stays empty on cancel, and also when the chooser has no local path to give.
        std::optional<std::string> folder;
        if (response == GTK_RESPONSE_ACCEPT) {
          if (char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            folder = path;
            g_free(path);
          }
        }
        (*static_cast<Done*>(data))(std::move(folder));
        // Drops the reference from gtk_file_chooser_native_new, which no parent window owns.
        g_object_unref(dialog);
      }),
      keep(std::move(done)), [](gpointer data, GClosure*) { delete static_cast<Done*>(data); }, GConnectFlags(0));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace velloran::shell
