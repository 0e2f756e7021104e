// SPDX-License-Identifier: MIT
#include "diagnostics/stack_trace.hpp"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace vorlith {

namespace {

// Captures return addresses first and turns them into text in a separate step, so addresses can
// also be rendered against the memory map of another process. Rendering opens one libdwfl session
// from the map text, then asks it for the function and source line of each address. A failed
// lookup costs only detail: the frame loses its source line, or shows the bare hexadecimal address
// instead of a name.
struct DwflDeleter {
    void operator()(Dwfl* session) const { dwfl_end(session); }
};
// `__cxa_demangle` allocates its result with malloc, so it must go back through free, not delete.
struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

/// Debug information is read from the modules themselves only: no separate files, no network look-up.
int no_separate_debuginfo(Dwfl_Module*, void**, const char*, Dwarf_Addr, const char*, const char*, GElf_Word,
                          char**) {
    return -1;
}

const Dwfl_Callbacks symbol_callbacks = {
    .find_elf = dwfl_linux_proc_find_elf,
    .find_debuginfo = no_separate_debuginfo,
    .section_address = nullptr,
    .debuginfo_path = nullptr,
};

// Null when the session or the in-memory file cannot be opened; `render_frame` accepts that and
// prints addresses only.
std::unique_ptr<Dwfl, DwflDeleter> open_symbols(std::string_view memory_map) {
    std::unique_ptr<Dwfl, DwflDeleter> session(dwfl_begin(&symbol_callbacks));
    if (!session) {
        return session;
    }
    // `fmemopen` wants a writable pointer, hence the copy, which must outlive `map_file`.
    std::string map_text(memory_map);
    std::FILE* map_file = fmemopen(map_text.data(), map_text.size(), "r");
    if (map_file == nullptr) {
        return nullptr;
    }
    dwfl_linux_proc_maps_report(session.get(), map_file);
    std::fclose(map_file);
    // Ends the reporting phase begun by `dwfl_begin`; address lookups need the module list
    // completed first.
    dwfl_report_end(session.get(), nullptr, nullptr);
    return session;
}

// A name that is not mangled, such as "main", makes the demangler fail and is returned unchanged.
std::string demangled(const char* name) {
    int status = 0;
    const std::unique_ptr<char, FreeDeleter> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status));
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

std::string render_frame(Dwfl* session, std::size_t index, std::uintptr_t address) {
    // A return address points after the call; the call itself is one byte earlier.
    const Dwarf_Addr pc = address - 1;
    // Lookups use `pc`, so a call that ends its function is not credited to the next one; the
    // printed fallback stays the original `address`.
    Dwfl_Module* module = session != nullptr ? dwfl_addrmodule(session, pc) : nullptr;
    const char* name = module != nullptr ? dwfl_module_addrname(module, pc) : nullptr;
    std::string frame =
        fmt::format("{:>4}: {}\n", index, name != nullptr ? demangled(name) : fmt::format("{:#x}", address));
    Dwfl_Line* line = module != nullptr ? dwfl_module_getsrc(module, pc) : nullptr;
    int line_number = 0;
    int column = 0;
    const char* file =
        line != nullptr ? dwfl_lineinfo(line, nullptr, &line_number, &column, nullptr, nullptr) : nullptr;
    if (file != nullptr) {
        frame += fmt::format("             at {}:{}:{}\n", file, line_number, column);
    }
    return frame;
}

} // namespace

// Must not be inlined: the loop skips index 0 on the assumption that it is this function's own
// frame.
__attribute__((noinline)) std::vector<std::uintptr_t> capture_stack_addresses() {
    // One slot more than the limit, as the own frame is dropped: 65 captured leave 64.
    void* frames[max_stack_frames + 1];
    const int count = backtrace(frames, static_cast<int>(max_stack_frames + 1));
    std::vector<std::uintptr_t> addresses;
    for (int index = 1; index < count; ++index) {
        addresses.push_back(reinterpret_cast<std::uintptr_t>(frames[index]));
    }
    return addresses;
}

// Gives an empty string when the file cannot be opened.
std::string current_memory_map() {
    std::ifstream maps("/proc/self/maps");
    std::ostringstream text;
    text << maps.rdbuf();
    return text.str();
}

std::string render_stack(std::span<const std::uintptr_t> addresses, std::string_view memory_map) {
    const std::unique_ptr<Dwfl, DwflDeleter> session = open_symbols(memory_map);
    std::string text;
    for (std::size_t index = 0; index < addresses.size(); ++index) {
        text += render_frame(session.get(), index, addresses[index]);
    }
    return text;
}

std::string capture_stack_text() {
    const std::vector<std::uintptr_t> addresses = capture_stack_addresses();
    return render_stack(addresses, current_memory_map());
}

} // namespace vorlith
