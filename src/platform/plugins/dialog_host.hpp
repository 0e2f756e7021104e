// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <functional>
#include <string>
#include <vector>

namespace vorlith::platform {

/// A file-type filter of a file picker: its name and the extensions it shows (without dots).
struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
};

/// What a file or folder picker shows.
struct FileDialogRequest {
    bool save = false;
    std::string title;
    bool directory = false;
    bool multiple = false;
    std::string default_path;
    std::vector<FileFilter> filters;
};

/// The look of a message box.
enum class MessageKind { Info, Warning, Error };

/// The buttons of a message box.
enum class MessageButtons { Ok, OkCancel, YesNo };

/// What a message box shows.
struct MessageRequest {
    std::string message;
    std::string title;
    MessageKind kind = MessageKind::Info;
    MessageButtons buttons = MessageButtons::Ok;
};

/// Shows the dialogs of the dialog plugin: native dialogs in the desktop window, answers queued by a test
/// in the devhost. Each request is answered exactly once, possibly later, on the thread that asked.
class DialogHost {
public:
    virtual ~DialogHost() = default;

    /// A file or folder picker; `done` receives the chosen paths, none when it was cancelled.
    virtual void pick(const FileDialogRequest& request,
                      std::function<void(Result<std::vector<std::string>>)> done) = 0;

    /// A message box; `done` receives true for OK or Yes, false for Cancel, No or a dismissed box.
    virtual void ask(const MessageRequest& request, std::function<void(Result<bool>)> done) = 0;
};

} // namespace vorlith::platform
