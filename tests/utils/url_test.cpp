// SPDX-License-Identifier: MIT
#include "utils/url.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

TEST(ParseUrl, SerialisesSpecialAddressesAsTheStandardDoes) {
    const struct {
        const char* input;
        const char* href;
        HostKind kind;
    } cases[] = {
        {"https://Example.COM/a/b.png", "https://example.com/a/b.png", HostKind::Domain},
        {"HTTPS://example.com", "https://example.com/", HostKind::Domain},
        {"  https://example.com/x\t\n ", "https://example.com/x", HostKind::Domain},
        {"https:\\\\example.com\\a\\..\\b/./c", "https://example.com/b/c", HostKind::Domain},
        {"https:example.com", "https://example.com/", HostKind::Domain},
        {"https://example.com:443/", "https://example.com/", HostKind::Domain},
        {"https://example.com:08080", "https://example.com:8080/", HostKind::Domain},
        {"https://user:p@ss@example.com/", "https://user:p%40ss@example.com/", HostKind::Domain},
        {"https://example.com/a b/%2e%2E/c?q=\"x\" 'y'#f g",
         "https://example.com/c?q=%22x%22%20%27y%27#f%20g", HostKind::Domain},
        {"https://ex%41mple.com/", "https://example.com/", HostKind::Domain},
        {"https://Bücher.example/é", "https://xn--bcher-kva.example/%C3%A9", HostKind::Domain},
        {"https://xn--bcher-kva.example/", "https://xn--bcher-kva.example/", HostKind::Domain},
        {"https://localhost./", "https://localhost./", HostKind::Domain},
        {"https://127.1/", "https://127.0.0.1/", HostKind::Ipv4},
        {"https://0x7f000001/", "https://127.0.0.1/", HostKind::Ipv4},
        {"https://0177.0.0.1./", "https://127.0.0.1/", HostKind::Ipv4},
        {"https://4294967295/", "https://255.255.255.255/", HostKind::Ipv4},
        {"https://10.0.0.1:8443/", "https://10.0.0.1:8443/", HostKind::Ipv4},
        {"https://[::]/", "https://[::]/", HostKind::Ipv6},
        {"https://[0:0:0:0:0:0:0:1]/", "https://[::1]/", HostKind::Ipv6},
        {"https://[::FFFF:127.0.0.1]/", "https://[::ffff:7f00:1]/", HostKind::Ipv6},
        {"https://[1:0:0:2:0:0:0:3]/", "https://[1:0:0:2::3]/", HostKind::Ipv6},
        {"https://[2001:db8::]:99/", "https://[2001:db8::]:99/", HostKind::Ipv6},
        {"mailto:someone@example.com", "mailto:someone@example.com", HostKind::None},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.input);
        const Result<Url> url = parse_url(row.input);
        ASSERT_TRUE(url) << url.error().message;
        EXPECT_EQ(url->href(), row.href);
        EXPECT_EQ(url->host_kind, row.kind);
    }
}

TEST(ParseUrl, NamesWhatCannotBeParsed) {
    const struct {
        const char* input;
        const char* fault;
    } cases[] = {
        {"example.com/a.png", "relative URL without a base"},
        {"//example.com/a.png", "relative URL without a base"},
        {"1https://example.com", "relative URL without a base"},
        {"https://", "the address has no host"},
        {"https://user@/x", "the address has no host"},
        {"https://:443/", "the address has no host"},
        {"https://example.com:65536/", "port 65536 out of range"},
        {"https://example.com:4a/", "invalid port \"4a\""},
        {"https://[::1/", "unclosed IPv6 address"},
        {"https://[1::2::3]/", "invalid IPv6 address [1::2::3]"},
        {"https://[::1.2.3]/", "invalid IPv6 address [::1.2.3]"},
        {"https://[1:2:3:4:5:6:7:8:9]/", "invalid IPv6 address [1:2:3:4:5:6:7:8:9]"},
        {"https://256.0.0.1/", "IPv4 address part out of range"},
        {"https://1.2.3.4.5/", "IPv4 address with more than four parts"},
        {"https://1.2.3.256/", "IPv4 address out of range"},
        {"https://4294967296/", "IPv4 address out of range"},
        {"https://09.1/", "invalid IPv4 address part \"09\""},
        {"https://exa mple.com/", "forbidden code point in host \"exa mple.com\""},
        {"https://exa%25mple.com/", "forbidden code point in host \"exa%mple.com\""},
        {"https://exa%00mple.com/", "forbidden code point in host"},
        {"https://xn--a.example/", "is not a valid international domain name"},
        {"https://a\u200Db.example/", "is not a valid international domain name"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.input);
        const Result<Url> url = parse_url(row.input);
        ASSERT_FALSE(url) << url->href();
        EXPECT_NE(url.error().message.find(row.fault), std::string::npos) << url.error().message;
    }
}

} // namespace
} // namespace vorlith
