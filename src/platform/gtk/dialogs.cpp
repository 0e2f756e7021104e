// SPDX-License-Identifier: MIT
#include "platform/gtk/dialogs.hpp"

#include "platform/gtk/glib_ptr.hpp"

#include <filesystem>
#include <memory>

namespace vorlith::platform {

namespace {

using PickDone = std::function<void(Result<std::vector<std::string>>)>;
using AskDone = std::function<void(Result<bool>)>;

// Saving takes precedence: a request with both `save` and `directory` set gets a save chooser, and
// `directory` counts only when opening.
GtkFileChooserAction chooser_action(const FileDialogRequest& request) {
    if (request.save) {
        return GTK_FILE_CHOOSER_ACTION_SAVE;
    }
    return request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
}

// Splits a default path that is not an existing directory into a folder and a file name. Saving to
// "/home/me/report.pdf" starts in "/home/me" with "report.pdf" in the name field, while an
// existing directory "/home/me" is simply shown.
void apply_default_path(GtkFileChooser* chooser, const FileDialogRequest& request) {
    if (request.default_path.empty()) {
        return;
    }
    const std::filesystem::path path(request.default_path);
    // With an error code the check returns false instead of throwing when the path is missing or
    // cannot be read, so such a path is handled as a file name below.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        gtk_file_chooser_set_current_folder(chooser, path.c_str());
        return;
    }
    // A bare name such as "report.pdf" has no parent, so the chooser keeps its own starting
    // folder.
    if (path.has_parent_path()) {
        gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
    }
    // A file to be saved need not exist yet, so its name is only suggested as text; opening
    // selects the file itself.
    if (request.save) {
        gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
    } else {
        gtk_file_chooser_set_filename(chooser, path.c_str());
    }
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
    for (const FileFilter& source : filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, source.name.c_str());
        for (const std::string& extension : source.extensions) {
            // Extensions come without a dot: "png" becomes "*.png".
            const std::string pattern = "*." + extension;
            gtk_file_filter_add_pattern(filter, pattern.c_str());
        }
        // The chooser takes the filter's floating reference.
        gtk_file_chooser_add_filter(chooser, filter);
    }
}

// Receives the callback that `pick` put on the heap and frees it on return. Any response but
// accept, such as cancelling, reports an empty list as a success, not an error.
void on_pick_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<PickDone> done(static_cast<PickDone*>(data));
    std::vector<std::string> chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
        // The list and its strings belong to the caller, so each name is copied before both are
        // freed.
        GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
        for (GSList* file = files; file != nullptr; file = file->next) {
            chosen.emplace_back(static_cast<const char*>(file->data));
        }
        g_slist_free_full(files, g_free);
    }
    // Drops the reference `pick` kept for the dialog's lifetime.
    g_object_unref(dialog);
    (*done)(std::move(chosen));
}

void on_ask_response(GtkDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<AskDone> done(static_cast<AskDone*>(data));
    // The dialog is gone before `done` runs. Closing it without pressing a button answers false,
    // even when OK is its only button.
    gtk_widget_destroy(GTK_WIDGET(dialog));
    (*done)(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES);
}

GtkMessageType message_type(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return GTK_MESSAGE_WARNING;
    case MessageKind::Error:
        return GTK_MESSAGE_ERROR;
    case MessageKind::Info:
        break;
    }
    // Reached for `Info`, and also for a value outside the enum.
    return GTK_MESSAGE_INFO;
}

GtkButtonsType buttons_type(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::OkCancel:
        return GTK_BUTTONS_OK_CANCEL;
    case MessageButtons::YesNo:
        return GTK_BUTTONS_YES_NO;
    case MessageButtons::Ok:
        break;
    }
    return GTK_BUTTONS_OK;
}

} // namespace

// `parent` is kept as a function and asked again for each dialog, so a dialog attaches to the
// window that exists at that moment.
GtkDialogs::GtkDialogs(std::function<GtkWindow*()> parent, std::string fallback_title)
    : m_parent(std::move(parent)), m_fallback_title(std::move(fallback_title)) {}

void GtkDialogs::pick(const FileDialogRequest& request, PickDone done) {
    const char* title = request.title.empty() ? nullptr : request.title.c_str();
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(title, m_parent(), chooser_action(request), nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // GTK does not allow multiple selection in a save chooser, so `multiple` is dropped there.
    gtk_file_chooser_set_select_multiple(chooser, request.multiple && !request.save);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, request.save);
    gtk_file_chooser_set_create_folders(chooser, TRUE);
    apply_default_path(chooser, request);
    add_filters(chooser, request.filters);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    // The dialog outlives this call, so `done` moves to the heap, where `on_pick_response` takes
    // it over.
    g_signal_connect(dialog, "response", G_CALLBACK(on_pick_response), new PickDone(std::move(done)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void GtkDialogs::ask(const MessageRequest& request, AskDone done) {
    // The message goes through "%s" so that a percent sign in it, as in "50% done", is shown and
    // not read as a format.
    GtkWidget* dialog = gtk_message_dialog_new(
        m_parent(), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        message_type(request.kind), buttons_type(request.buttons), "%s", request.message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog),
                         request.title.empty() ? m_fallback_title.c_str() : request.title.c_str());
    g_signal_connect(dialog, "response", G_CALLBACK(on_ask_response), new AskDone(std::move(done)));
    gtk_widget_show(dialog);
}

} // namespace vorlith::platform
