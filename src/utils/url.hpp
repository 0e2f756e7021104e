// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlith {

/// What kind of host a parsed address names.
enum class HostKind { None, Domain, Ipv4, Ipv6 };

/// An absolute address parsed as the WHATWG URL Standard parses one of its special schemes (http, https,
/// ws, wss, ftp): components serialised, host in ASCII. Other schemes are parsed only as far as their
/// scheme; the rest of the text is kept as it stands.
struct Url {
    /// Lower-cased.
    std::string scheme;
    std::string username;
    std::string password;
    HostKind host_kind = HostKind::None;
    /// The host as the Standard serialises it: an ASCII domain, dotted decimal IPv4, bracketed IPv6.
    std::string host;
    /// The address of an IPv4 host.
    std::uint32_t ipv4 = 0;
    /// The eight pieces of an IPv6 host.
    std::array<std::uint16_t, 8> ipv6{};
    /// None for the scheme's default port.
    std::optional<std::uint16_t> port;
    /// The serialised path ("/" at least), or for another scheme everything after its ":".
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    /// The whole address serialised (the Standard's href).
    std::string href() const;
};

/// Parses `input` as an absolute address. Fails with a description of the fault: a missing scheme, a
/// missing host, a bad port, an IPv4 or IPv6 address that cannot be read, a name that IDNA (UTS #46)
/// refuses or one holding a forbidden code point.
Result<Url> parse_url(std::string_view input);

} // namespace vorlith
