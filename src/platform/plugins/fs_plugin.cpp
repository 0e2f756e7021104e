// SPDX-License-Identifier: MIT
#include "platform/plugins/framework_plugins.hpp"
#include "platform/plugins/plugin_args.hpp"

#include "utils/fs_atomic.hpp"
#include "utils/text_file.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace vorlith::platform {

namespace fs = std::filesystem;

namespace {

/// The most bytes one `read` of an open file returns.
constexpr std::size_t largest_read = 64 * 1024 * 1024;
// Permission bits for a file that an append has to create: the owner may read and write, others
// may only read. The process umask can clear some of these bits, and an existing file keeps the
// mode it has.
constexpr mode_t append_file_mode = 0644;

// Shared by the commands whose only declared argument is the path. Their `options` object is not
// declared here, so it is not in `call.decoded` and the operations fetch it from the raw arguments
// with `options_of`. The vector is built during static initialization, so `fs_plugin` must not
// have its commands built from another file's static initializer.
const std::vector<ArgSpec> path_only = {{"path", ArgType::Text}};

/// The path argument, checked against the file-system scope.
Result<fs::path> scoped_path(const PluginServices& services, const PluginCall& call) {
    // Index 0 is a position in the command's declared keys, so "path" must stay first in the list
    // of any command that calls this.
    return services.fs_scope.check(call.decoded.text(0));
}

Error file_error(std::string_view action, const fs::path& path, const std::error_code& error) {
    return fail(fmt::format("cannot {} \"{}\": {}", action, path.string(), error.message()));
}

// A missing item is a normal answer of false and leaves `error` clear. Only a lookup that could
// not be decided, such as a parent folder without search permission, becomes an error reply.
Result<json> exists(const PluginServices& services, const PluginCall& call) {
    Result<fs::path> path = scoped_path(services, call);
    if (!path) {
        return path.error();
    }
    std::error_code error;
    const bool found = fs::exists(*path, error);
    if (error) {
        return file_error("look for", *path, error);
    }
    return json(found);
}

// Without `recursive` the parent must exist and the folder must be new; with it, missing parents
// are made and an existing folder counts as success.
Result<json> make_directory(const PluginServices& services, const PluginCall& call) {
    Result<fs::path> path = scoped_path(services, call);
    if (!path) {
        return path.error();
    }
    Result<json> options = options_of(call, "options");
    bool recursive = false;
    if (!options) {
        return options.error();
    }
    if (Result<void> read = read_flag(*options, "recursive", recursive); !read) {
        return fail(fmt::format("invalid options of {}: {}", call.key, read.error().message));
    }
    std::error_code error;
    if (recursive) {
        // The returned bool is ignored on purpose: it is false when the folder was already there,
        // which is fine in this mode.
        fs::create_directories(*path, error);
    } else if (!fs::create_directory(*path, error) && !error) {
        // `create_directory` returns false with a clear `error` when the folder already exists, so
        // that case needs its own message; real failures fall through to the check below.
        return fail(fmt::format("cannot create the folder \"{}\": it already exists", path->string()));
    }
    if (error) {
        return file_error("create the folder", *path, error);
    }
    return json(nullptr);
}

Result<json> read_directory(const PluginServices& services, const PluginCall& call) {
    Result<fs::path> path = scoped_path(services, call);
    if (!path) {
        return path.error();
    }
    std::error_code error;
    fs::directory_iterator entries(*path, error);
    if (error) {
        return file_error("list the folder", *path, error);
    }
    std::vector<json> listed;
    for (const fs::directory_entry& entry : entries) {
        // The link test comes first because `is_directory` and `is_regular_file` follow links. A
        // link to a folder is therefore listed with only `isSymlink` true. An entry that cannot be
        // examined does not stop the listing; the failed tests simply yield false.
        const bool link = entry.is_symlink(error);
        listed.push_back({{"name", entry.path().filename().string()},
                          {"isDirectory", !link && entry.is_directory(error)},
                          {"isFile", !link && entry.is_regular_file(error)},
                          {"isSymlink", link}});
    }
    // Directory iteration has no defined order, so sorting gives the page a stable one. Names
    // compare byte by byte, which puts "Zoo" before "apple".
    std::sort(listed.begin(), listed.end(), [](const json& a, const json& b) {
        return a["name"].get<std::string>() < b["name"].get<std::string>();
    });
    return json(std::move(listed));
}

Result<json> read_file(const PluginServices& services, const PluginCall& call) {
    Result<fs::path> path = scoped_path(services, call);
    if (!path) {
        return path.error();
    }
    Result<std::string> bytes = read_file_bytes(*path);
    if (!bytes) {
        return bytes.error();
    }
    return bytes_json(*bytes);
}

// Shares its name with the option reader in plugin_args.hpp. Where `fs_plugin` passes `read_text`,
// the `ServicesOperation` parameter type picks this overload, so its signature must keep matching
// that type.
Result<json> read_text(const PluginServices& services, const PluginCall& call) {
    Result<fs::path> path = scoped_path(services, call);
    if (!path) {
        return path.error();
    }
    return to_reply(read_text_file(*path));
}

/// Appends `bytes` to `path`, creating the file only when `create`.
Result<void> append_to(const fs::path& path, std::string_view bytes, bool create) {
    // `O_APPEND` makes the kernel place each write at the current end of the file, even if
    // something else has extended it meanwhile. `O_CLOEXEC` keeps the descriptor out of programs
    // this process executes. With empty `bytes` the loop below does not run, but the open can
    // still create the file.
    const int file =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0), append_file_mode);
    if (file < 0) {
        return file_error("open", path, std::error_code(errno, std::generic_category()));
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the data. With 10 bytes of which 6 are accepted, `done`
        // becomes 6 and the next call offers the remaining 4. An interrupted call wrote nothing
        // and is repeated unchanged.
        const ssize_t count = ::write(file, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            // The error is captured before closing, because `::close` may overwrite `errno`. Bytes
            // appended by earlier rounds stay in the file.
            const std::error_code error(errno, std::generic_category());
            ::close(file);
            return file_error("write", path, error);
        }
        done += static_cast<std::size_t>(count);
    }
    // Some file systems report a failed write only at close, so success is not claimed until this
    // passes.
    if (::close(file) != 0) {
        return file_error("write", path, std::error_code(errno, std::generic_category()));
    }
    return {};
}

// The path, the bytes and the options are all checked before the disk is written, so a malformed
// call leaves the file untouched. Then `append` chooses between adding in place and replacing the
// contents through `atomic_write`.
Result<json> write_file(const PluginServices& services, const PluginCall& call) {
    Result<fs::path> path = scoped_path(services, call);
    if (!path) {
        return path.error();
    }
    Result<std::string> bytes = bytes_from(call.decoded.json_list(1));
    if (!bytes) {
        return fail(fmt::format("invalid args `data` for command `{}`: {}", call.key, bytes.error().message));
    }
    Result<json> options = options_of(call, "options");
    if (!options) {
        return options.error();
    }
    // `read_flag` leaves its target alone when a key is absent, so these initial values are the
    // defaults: replace the contents, and create the file if needed.
    bool append = false;
    bool create = true;
    for (const auto& [key, flag] : {std::pair{"append", &append}, std::pair{"create", &create}}) {
        if (Result<void> read = read_flag(*options, key, *flag); !read) {
            return fail(fmt::format("invalid options of {}: {}", call.key, read.error().message));
        }
    }
    if (append) {
        return to_reply(append_to(*path, *bytes, create));
    }
    std::error_code error;
    if (!create && !fs::exists(*path, error)) {
        return fail(fmt::format("cannot write \"{}\": the file does not exist", path->string()));
    }
    return to_reply(atomic_write(*path, *bytes));
}

Result<OpenOptions> open_options(const PluginCall& call) {
    Result<json> options = options_of(call, "options");
    if (!options) {
        return options.error();
    }
    OpenOptions open;
    const std::pair<const char*, bool*> flags[] = {
        {"read", &open.read},         {"write", &open.write},   {"append", &open.append},
        {"truncate", &open.truncate}, {"create", &open.create}, {"createNew", &open.create_new},
    };
    for (const auto& [key, flag] : flags) {
        if (Result<void> read = read_flag(*options, key, *flag); !read) {
            return fail(fmt::format("invalid options of {}: {}", call.key, read.error().message));
        }
    }
    // A call that names no access mode means reading. For example, `{"create": true}` ends with
    // both `read` and `create` set, while `{"append": true}` stays without `read`.
    if (!open.read && !open.write && !open.append) {
        open.read = true;
    }
    return open;
}

// The scope is checked here, once. Later reads and writes carry only the resource id, so this is
// the step that ties an open file to the scope.
Result<json> open_file(const PluginServices& services, const PluginCall& call) {
    Result<fs::path> path = scoped_path(services, call);
    if (!path) {
        return path.error();
    }
    Result<OpenOptions> options = open_options(call);
    if (!options) {
        return options.error();
    }
    return to_reply(services.files.open(*path, *options));
}

Result<json> read_open_file(const PluginServices& services, const PluginCall& call) {
    Result<std::uint32_t> id = resource_id(call, 0);
    if (!id) {
        return id.error();
    }
    const std::int32_t length = call.decoded.int32(1);
    // Zero and 67108864 are both accepted; -1 and 67108865 are refused. The sign is tested before
    // the cast because a negative value would turn into a huge unsigned one. The limit also bounds
    // the reply, which holds one JSON number per byte.
    if (length < 0 || static_cast<std::size_t>(length) > largest_read) {
        return fail(fmt::format("invalid read length {}: expected 0 to {} bytes", length, largest_read));
    }
    Result<std::string> bytes = services.files.read(*id, static_cast<std::size_t>(length));
    if (!bytes) {
        return bytes.error();
    }
    return bytes_json(*bytes);
}

// The data is decoded in full before the file is touched, so one invalid element means that
// nothing is written.
Result<json> write_open_file(const PluginServices& services, const PluginCall& call) {
    Result<std::uint32_t> id = resource_id(call, 0);
    if (!id) {
        return id.error();
    }
    Result<std::string> bytes = bytes_from(call.decoded.json_list(1));
    if (!bytes) {
        return fail(fmt::format("invalid args `data` for command `{}`: {}", call.key, bytes.error().message));
    }
    return to_reply(services.files.write(*id, *bytes));
}

} // namespace

// The commands are built only when the host calls the lambda with its services. They keep a
// reference to those services, while the argument lists are copied into them, so the local
// `path_and_data` may go out of scope. `read` and `write` take a resource id that `open` returned,
// not a path.
Plugin fs_plugin() {
    return {
        "fs", [](PluginServices& services) {
            const std::vector<ArgSpec> path_and_data = {{"path", ArgType::Text}, {"data", ArgType::JsonList}};
            return std::vector<PluginCommand>{
                services_command(services, "exists", path_only, exists),
                services_command(services, "mkdir", path_only, make_directory),
                services_command(services, "read_dir", path_only, read_directory),
                services_command(services, "read_file", path_only, read_file),
                services_command(services, "read_text_file", path_only, read_text),
                services_command(services, "write_file", path_and_data, write_file),
                services_command(services, "open", path_only, open_file),
                services_command(services, "read", {{"rid", ArgType::Int32}, {"len", ArgType::Int32}},
                                 read_open_file),
                services_command(services, "write", {{"rid", ArgType::Int32}, {"data", ArgType::JsonList}},
                                 write_open_file),
            };
        }};
}

} // namespace vorlith::platform
