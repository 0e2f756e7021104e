// SPDX-License-Identifier: MIT
#include "platform/plugins/framework_plugins.hpp"
#include "platform/plugins/plugin_args.hpp"

#include "utils/key_value_store.hpp"

#include <memory>

namespace vorlith::platform {

namespace {

using Stores = std::shared_ptr<KeyValueStores>;

/// A store command running `operation` on the plugin's stores; its first key is the store's file name.
PluginCommand store_command(const Stores& stores, std::string name, std::vector<ArgSpec> args,
                            Result<json> (*operation)(KeyValueStores&, const PluginCall&)) {
    // The lambda copies the shared pointer, not the reference, so the stores live as long as a
    // command that uses them.
    return PluginCommand{
        .name = std::move(name),
        .args = std::move(args),
        .run = answer_now([stores, operation](const PluginCall& call) { return operation(*stores, call); }),
    };
}

// Position 0 is "path" in each argument list of `store_plugin`. The positions used here and the
// order of those lists must change together.
const std::string& store_name(const PluginCall& call) {
    return call.decoded.text(0);
}

// Usable only by commands declared with a "key" in second place; `by_name` lists have no position
// 1.
const std::string& key_of(const PluginCall& call) {
    return call.decoded.text(1);
}

// `to_reply` turns the typed result of a store operation into the JSON result a command must
// return. Operations that return their result directly, such as `get` and `values`, do without it.
Result<json> load(KeyValueStores& stores, const PluginCall& call) {
    return to_reply(stores.load(store_name(call)));
}

Result<json> reload(KeyValueStores& stores, const PluginCall& call) {
    return to_reply(stores.reload(store_name(call)));
}

// Answers the store's own name when it is loaded and null when it is not, so asking about an
// unknown store is not an error.
Result<json> get_store(KeyValueStores& stores, const PluginCall& call) {
    return stores.is_loaded(store_name(call)) ? json(store_name(call)) : json(nullptr);
}

// The result is passed on unchanged, so the stores and not this function decide how a missing key
// is answered.
Result<json> get(KeyValueStores& stores, const PluginCall& call) {
    return stores.get(store_name(call), key_of(call));
}

Result<json> has(KeyValueStores& stores, const PluginCall& call) {
    return to_reply(stores.has(store_name(call), key_of(call)));
}

// For the path "settings.json", the key "theme" and the value "dark", position 0 holds the path, 1
// the key and 2 the JSON value. The type asked of `record` must be the one the "value" argument is
// decoded to.
Result<json> set(KeyValueStores& stores, const PluginCall& call) {
    return to_reply(stores.set(store_name(call), key_of(call), call.decoded.record<json>(2)));
}

// Serves the command "delete", a word C++ reserves and so cannot be this function's name.
Result<json> remove(KeyValueStores& stores, const PluginCall& call) {
    return to_reply(stores.remove(store_name(call), key_of(call)));
}

// Two commands end here, so a change alters both "clear" and "reset".
Result<json> clear(KeyValueStores& stores, const PluginCall& call) {
    return to_reply(stores.clear(store_name(call)));
}

Result<json> keys(KeyValueStores& stores, const PluginCall& call) {
    return to_reply(stores.keys(store_name(call)));
}

Result<json> values(KeyValueStores& stores, const PluginCall& call) {
    return stores.values(store_name(call));
}

Result<json> entries(KeyValueStores& stores, const PluginCall& call) {
    return stores.entries(store_name(call));
}

Result<json> length(KeyValueStores& stores, const PluginCall& call) {
    return to_reply(stores.length(store_name(call)));
}

Result<json> save(KeyValueStores& stores, const PluginCall& call) {
    return to_reply(stores.save(store_name(call)));
}

} // namespace

// The lambda runs when a host adds the plugin, and each run makes a new set of stores in the
// application's data folder. Two hosts therefore hold separate sets in memory, even over the same
// folder.
Plugin store_plugin() {
    return {"store", [](PluginServices& services) {
                // All commands share this one object, so that what "set" changes is what "get"
                // reads and "save" works on.
                auto stores = std::make_shared<KeyValueStores>(services.app.app_data_dir());
                const std::vector<ArgSpec> by_name = {{"path", ArgType::Text}};
                const std::vector<ArgSpec> by_key = {{"path", ArgType::Text}, {"key", ArgType::Text}};
                return std::vector<PluginCommand>{
                    store_command(stores, "load", by_name, load),
                    store_command(stores, "reload", by_name, reload),
                    store_command(stores, "get_store", by_name, get_store),
                    store_command(stores, "get", by_key, get),
                    store_command(stores, "has", by_key, has),
                    store_command(stores, "set",
                                  {{"path", ArgType::Text},
                                   {"key", ArgType::Text},
                                   {"value", ArgType::Record, any_json_value}},
                                  set),
                    store_command(stores, "delete", by_key, remove),
                    store_command(stores, "clear", by_name, clear),
                    // Stores have no defaults, so resetting one empties it.
                    store_command(stores, "reset", by_name, clear),
                    store_command(stores, "keys", by_name, keys),
                    store_command(stores, "values", by_name, values),
                    store_command(stores, "entries", by_name, entries),
                    store_command(stores, "length", by_name, length),
                    store_command(stores, "save", by_name, save),
                };
            }};
}

} // namespace vorlith::platform
