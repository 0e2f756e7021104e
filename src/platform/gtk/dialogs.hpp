// SPDX-License-Identifier: MIT
#pragma once

#include "platform/plugins/dialog_host.hpp"

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace vorlith::platform {

/// The dialog plugin's dialogs as GTK's native file chooser and message boxes, modal to the window
/// `parent` gives (which may be null). Each answers when the user closes it. Main thread.
class GtkDialogs final : public DialogHost {
public:
    /// `fallback_title` titles a message box that has none of its own.
    GtkDialogs(std::function<GtkWindow*()> parent, std::string fallback_title);

    void pick(const FileDialogRequest& request,
              std::function<void(Result<std::vector<std::string>>)> done) override;
    void ask(const MessageRequest& request, std::function<void(Result<bool>)> done) override;

private:
    std::function<GtkWindow*()> m_parent;
    std::string m_fallback_title;
};

} // namespace vorlith::platform
