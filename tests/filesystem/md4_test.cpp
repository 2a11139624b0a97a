/*
 * Compares MD4 digests, and the checksum folded from them, with known values. Input is fed in two
 * parts at each possible place, because the state carries a partly filled block from one call to
 * the next.
 */
#include "filesystem/md4.h"

#include "tools/common/bytes.h"

#include <gtest/gtest.h>

static std::string inHex(const md4Digest_t& digest)
{
    std::string text;
    for (const uint8_t byte : Bytes_Of(digest))
        text += {"0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15]};
    return text;
}

TEST(Md4, GivesTheDigestsOfRfc1320HoweverTheInputIsSplit)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "043f8582f241db351ce627e153e7f0e4"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (const auto& [text, digest] : cases) {
        const bytes_t bytes = toBytes(text);
        // The splits at 0 and at the full length feed an empty part, which must change nothing.
        for (size_t split = 0; split <= bytes.size(); ++split) {
            md4State_t state;
            MD4_Feed(state, std::span(bytes).first(split));
            MD4_Feed(state, std::span(bytes).subspan(split));
            EXPECT_EQ(inHex(MD4_Finish(state)), digest) << text << " split at " << split;
        }
    }
}

// The digests come from OpenSSL.
TEST(Md4, FoldsAtTheEdgesOfThePadding)
{
    // Padding adds one byte and an 8-byte length, so 55 bytes just fill a 64-byte block and 56
    // need a second. The fold xors the digest's four little-endian words: for no input, e0cfd631 ^
    // 31e96ad1 ^ d7593cb7 ^ c089c0e0 = c6f640b7, which is -956940105.
    const std::pair<size_t, int32_t> cases[] = {{0, -956940105},  {55, 1251225308}, {56, 395739908},
                                                {63, 1267347185}, {64, 1368645846}, {65, -373823745}};
    for (const auto& [length, checksum] : cases)
        EXPECT_EQ(MD4_FoldedChecksum(bytes_t(length, 'x')), checksum) << length;
}
