// SPDX-License-Identifier: MIT
#include "utils/base64.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vorlith {
namespace {

// Checks base64_decode from two sides: what base64_encode writes has to come back byte for byte,
// and text that departs from padded standard base64 has to be refused with an exact message. The
// first test feeds the decoder generated bytes, the second walks a table of malformed texts.
TEST(Base64Decode, ReadsWhatTheEncoderWritesAtEveryPaddingLength) {
    // The fixed seed gives the same bytes on each run, so a failing length can be repeated.
    std::mt19937 random(7);
    for (std::size_t length = 0; length < 40; ++length) {
        std::vector<std::uint8_t> bytes(length);
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
        const Result<std::string> decoded = base64_decode(base64_encode(bytes));
        ASSERT_TRUE(decoded) << decoded.error().message;
        EXPECT_EQ(*decoded, std::string(bytes.begin(), bytes.end())) << length;
    }
    // The bytes FB FF BF split into the six-bit values 62, 63, 62, 63, the two symbols on which
    // the standard and URL-safe alphabets differ.
    EXPECT_EQ(base64_decode("+/+/").value(), "\xfb\xff\xbf");
}

TEST(Base64Decode, RefusesAnythingButStrictStandardBase64) {
    // In the last row, "l" has the value 37, binary 100101. Two bytes use only its upper four
    // bits, so the low bits 01 are left over and have to be refused.
    const struct {
        const char* name;
        const char* text;
        const char* fault;
    } cases[] = {
        {"missing padding", "aGk", "missing padding"},
        {"missing double padding", "aGVsbG8gd29ybGQ", "missing padding"},
        {"lone symbol", "aGVsb", "invalid length 5"},
        {"too much padding", "aA===", "invalid padding at offset 2"},
        {"padding without its group", "aGk=aGk=", "invalid padding at offset 3"},
        {"padding in a whole group", "aGVs====", "invalid padding at offset 4"},
        {"padding short of the group", "aA=", "invalid padding at offset 2"},
        {"URL-safe alphabet", "a-_z", "invalid symbol \"-\" at offset 1"},
        {"white space", "aGVs bG8=", "invalid symbol \" \" at offset 4"},
        {"line break", "aGVs\nbG8=", "invalid symbol byte 0x0A at offset 4"},
        {"symbol after padding", "aA=*", "invalid symbol \"*\" at offset 3"},
        {"bits past the last byte", "aGl=", "invalid last symbol \"l\" at offset 2"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<std::string> decoded = base64_decode(row.text);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().message, row.fault);
    }
}

} // namespace
} // namespace vorlith
