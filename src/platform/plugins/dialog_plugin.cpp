// SPDX-License-Identifier: MIT
#include "platform/plugins/framework_plugins.hpp"
#include "platform/plugins/plugin_args.hpp"

#include "core/dispatch.hpp"

#include <fmt/format.h>

#include <any>

namespace vorlith::platform {

namespace {

/// The options of an open or save picker as the page sends them.
struct PickerOptions {
    FileDialogRequest request;
    // Not part of the request, so the dialog host never sees it; it is passed on when a chosen
    // folder joins the scopes.
    bool recursive = false;
};

// Absent or null filters mean none. One bad entry rejects the whole list, so a picker never opens
// with only some of the filters asked for.
Result<std::vector<FileFilter>> filters_from(const json& options) {
    const auto found = options.find("filters");
    if (found == options.end() || found->is_null()) {
        return std::vector<FileFilter>();
    }
    const auto malformed = [&found] {
        return fail(
            fmt::format("`filters`: {}", invalid_type_reason(*found, "a list of {name, extensions}")));
    };
    if (!found->is_array()) {
        return malformed();
    }
    std::vector<FileFilter> filters;
    for (const json& filter : *found) {
        // The `contains` tests must come before the lookups: `[]` on a const JSON object requires
        // the key to exist.
        if (!filter.is_object() || !filter.contains("name") || !filter["name"].is_string() ||
            !filter.contains("extensions") || !filter["extensions"].is_array()) {
            return malformed();
        }
        FileFilter read{filter["name"].get<std::string>(), {}};
        for (const json& extension : filter["extensions"]) {
            if (!extension.is_string()) {
                return malformed();
            }
            read.extensions.push_back(extension.get<std::string>());
        }
        filters.push_back(std::move(read));
    }
    return filters;
}

// Decodes the options map into a `PickerOptions` wrapped in `std::any`. `picker` takes it out
// again as that same type, so the two must change together. The `save` flag is not read from the
// page; the command sets it.
Result<std::any> picker_options(const RecordSource& source) {
    const json& value = source.value;
    if (!value.is_object()) {
        return fail(invalid_type_reason(value, "a map"));
    }
    PickerOptions options;
    FileDialogRequest& request = options.request;
    // Pairs each key with the field it fills. The pointers lead into the local `options`, so they
    // are of use only until it is moved out at the end. The first failed read ends the decoding
    // with its error.
    for (const auto& [key, flag] :
         {std::pair{"directory", &request.directory}, std::pair{"multiple", &request.multiple},
          std::pair{"recursive", &options.recursive}}) {
        if (Result<void> read = read_flag(value, key, *flag); !read) {
            return read.error();
        }
    }
    for (const auto& [key, text] :
         {std::pair{"title", &request.title}, std::pair{"defaultPath", &request.default_path}}) {
        if (Result<void> read = read_text(value, key, *text); !read) {
            return read.error();
        }
    }
    Result<std::vector<FileFilter>> filters = filters_from(value);
    if (!filters) {
        return filters.error();
    }
    request.filters = std::move(filters).value();
    return std::any(std::move(options));
}

/// The chosen paths join both scopes: the user picked them, so the page may reach them.
void allow_chosen(PluginServices& services, const PickerOptions& options,
                  const std::vector<std::string>& paths) {
    // Folder or file is decided by what the request asked for, not by a look at the disk. A
    // cancelled picker brings no paths and so widens neither scope.
    for (const std::string& path : paths) {
        for (PathScope* scope : {&services.fs_scope, &services.asset_scope}) {
            if (options.request.directory) {
                scope->allow_directory(path, options.recursive);
            } else {
                scope->allow_file(path);
            }
        }
    }
}

// Builds the run function behind both `open` and `save`. The dialog may answer after the call has
// returned, so the callback holds its own copies of the options and the reply. `services` is held
// by reference and must outlive an open dialog.
PluginRun picker(PluginServices& services, bool save) {
    return [&services, save](const PluginCall& call, PluginReply reply) {
        // Checked on each call, so the commands can be registered without a dialog host and then
        // answer with an error.
        if (services.dialogs == nullptr) {
            reply(fail("dialogs cannot be shown here"));
            return;
        }
        PickerOptions options = call.decoded.record<PickerOptions>(0);
        options.request.save = save;
        // `multiple` shapes the reply of `open` alone; a save picker answers with a single path
        // whatever the page sent.
        const bool many = options.request.multiple && !save;
        services.dialogs->pick(options.request,
                               [&services, options, many, reply](Result<std::vector<std::string>> chosen) {
                                   if (!chosen) {
                                       reply(chosen.error());
                                       return;
                                   }
                                   // The scopes are widened before the reply, so the page can use
                                   // a path as soon as it learns of it.
                                   allow_chosen(services, options, *chosen);
                                   // Null stands for a cancelled picker; with `many` the reply is
                                   // a list even for one path, otherwise a plain string. The empty
                                   // case comes first because `front()` needs an element.
                                   if (chosen->empty()) {
                                       reply(json(nullptr));
                                   } else if (many) {
                                       reply(json(*chosen));
                                   } else {
                                       reply(json(chosen->front()));
                                   }
                               });
    };
}

// Maps an optional text to one of the listed values. An absent text gives the fallback, but an
// unlisted one is an error and never falls back. The comparison is exact, so "Info" fails where
// "info" passes.
template <class Value>
Result<Value> named_value(const std::optional<std::string>& given, Value fallback, std::string_view what,
                          std::initializer_list<std::pair<std::string_view, Value>> names) {
    if (!given) {
        return fallback;
    }
    std::string known;
    for (const auto& [name, value] : names) {
        if (*given == name) {
            return value;
        }
        // Collects the names passed over; if the loop ends without a match this is the full list
        // for the error, such as "info, warning, error".
        known += known.empty() ? std::string(name) : ", " + std::string(name);
    }
    return fail(fmt::format("unknown {} \"{}\" (expected one of {})", what, *given, known));
}

// Reads text, title, kind and buttons at positions 0 to 3, the order of the specs in
// `dialog_plugin`. Both names are resolved before the host is asked, so an unknown one is reported
// without showing a box.
PluginRun message_box(PluginServices& services) {
    return [&services](const PluginCall& call, PluginReply reply) {
        if (services.dialogs == nullptr) {
            reply(fail("dialogs cannot be shown here"));
            return;
        }
        MessageRequest request{call.decoded.text(0), call.decoded.optional_text(1).value_or("")};
        Result<MessageKind> kind = named_value(
            call.decoded.optional_text(2), MessageKind::Info, "message kind",
            {{"info", MessageKind::Info}, {"warning", MessageKind::Warning}, {"error", MessageKind::Error}});
        Result<MessageButtons> buttons =
            named_value(call.decoded.optional_text(3), MessageButtons::Ok, "message buttons",
                        {{"Ok", MessageButtons::Ok},
                         {"OkCancel", MessageButtons::OkCancel},
                         {"YesNo", MessageButtons::YesNo}});
        // When both names are unknown, the error about the kind is the one sent.
        if (!kind || !buttons) {
            reply(!kind ? kind.error() : buttons.error());
            return;
        }
        request.kind = *kind;
        request.buttons = *buttons;
        services.dialogs->ask(request,
                              [reply](Result<bool> confirmed) { reply(to_reply(std::move(confirmed))); });
    };
}

} // namespace

// The two picker commands share one argument spec and differ only in the `save` flag given to
// `picker`.
Plugin dialog_plugin() {
    return {"dialog", [](PluginServices& services) {
                const std::vector<ArgSpec> options = {{"options", ArgType::Record, picker_options}};
                return std::vector<PluginCommand>{
                    {.name = "open", .args = options, .run = picker(services, false)},
                    {.name = "save", .args = options, .run = picker(services, true)},
                    {.name = "message",
                     .args = {{"message", ArgType::Text},
                              {"title", ArgType::OptionalText},
                              {"kind", ArgType::OptionalText},
                              {"buttons", ArgType::OptionalText}},
                     .run = message_box(services)},
                };
            }};
}

} // namespace vorlith::platform
