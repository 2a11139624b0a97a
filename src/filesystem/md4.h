// The MD4 digest of RFC 1320, and the 32-bit checksums of packs and maps that are folded from it.
// It tells contents apart; it is no defence against forgery. Needs nothing else of the engine.
#pragma once

#include "core/byte_reader.h"

#include <algorithm>
#include <array>

constexpr size_t MD4_BLOCK_BYTES = 64;

using md4Digest_t = std::array<uint32_t, 4>;

// The running state of a digest: byteCount is the total fed so far, and its remainder by 64 tells
// how many bytes of pending are in use.
struct md4State_t {
    md4Digest_t words = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    uint64_t byteCount = 0;
    uint8_t pending[MD4_BLOCK_BYTES] = {};
};

inline void MD4_Block(md4Digest_t& words, const uint8_t* block)
{
    uint32_t x[16];
    // Copying avoids an unaligned read of the input. The words are taken in the machine's byte
    // order, which is the one MD4 prescribes on little-endian machines.
    std::memcpy(x, block, sizeof x);
    auto [a, b, c, d] = words;

    // Takes the bits of q where p is set and those of r elsewhere.
    const auto choose = [](uint32_t p, uint32_t q, uint32_t r) { return (p & q) | (~p & r); };
    const auto majority = [](uint32_t p, uint32_t q, uint32_t r) { return (p & q) | (p & r) | (q & r); };
    constexpr uint32_t ROOT_2 = 0x5A827999, ROOT_3 = 0x6ED9EBA1;

    // Each pass does four steps, with a, d, c and b as the target in turn. Every step uses the
    // results of those before it, so they cannot be reordered.
    for (const int i : {0, 4, 8, 12}) {
        a = std::rotl(a + choose(b, c, d) + x[i], 3);
        d = std::rotl(d + choose(a, b, c) + x[i + 1], 7);
        c = std::rotl(c + choose(d, a, b) + x[i + 2], 11);
        b = std::rotl(b + choose(c, d, a) + x[i + 3], 19);
    }
    // The second round reads the words by columns: 0, 4, 8, 12, then 1, 5, 9, 13.
    for (const int i : {0, 1, 2, 3}) {
        a = std::rotl(a + majority(b, c, d) + x[i] + ROOT_2, 3);
        d = std::rotl(d + majority(a, b, c) + x[i + 4] + ROOT_2, 5);
        c = std::rotl(c + majority(d, a, b) + x[i + 8] + ROOT_2, 9);
        b = std::rotl(b + majority(c, d, a) + x[i + 12] + ROOT_2, 13);
    }
    // The third round reads 0, 8, 4, 12, then 2, 10, 6, 14, which is why the passes run 0, 2, 1,
    // 3.
    for (const int i : {0, 2, 1, 3}) {
        a = std::rotl(a + (b ^ c ^ d) + x[i] + ROOT_3, 3);
        d = std::rotl(d + (a ^ b ^ c) + x[i + 8] + ROOT_3, 9);
        c = std::rotl(c + (d ^ a ^ b) + x[i + 4] + ROOT_3, 11);
        b = std::rotl(b + (c ^ d ^ a) + x[i + 12] + ROOT_3, 15);
    }
    // Adds the words as they were before the block, which the rounds left untouched by working on
    // copies.
    words = {words[0] + a, words[1] + b, words[2] + c, words[3] + d};
}

// Input may come in pieces of any size. With 10 bytes held and 100 given, 54 complete a block and
// the other 46 stay pending.
inline void MD4_Feed(md4State_t& state, byteSpan_t bytes)
{
    while (!bytes.empty()) {
        const size_t held = static_cast<size_t>(state.byteCount % MD4_BLOCK_BYTES);
        const size_t taken = std::min(bytes.size(), MD4_BLOCK_BYTES - held);
        // A whole block can be taken only when nothing is held, and is then hashed straight from
        // the input.
        if (taken == MD4_BLOCK_BYTES) {
            MD4_Block(state.words, bytes.data());
        } else {
            std::memcpy(state.pending + held, bytes.data(), taken);
            if (held + taken == MD4_BLOCK_BYTES)
                MD4_Block(state.words, state.pending);
        }
        state.byteCount += taken;
        bytes = bytes.subspan(taken);
    }
}

// Works on a copy, so the caller's state is unchanged and could be fed further.
inline md4Digest_t MD4_Finish(md4State_t state)
{
    static constexpr uint8_t PADDING[MD4_BLOCK_BYTES] = {0x80};
    // Taken before the padding is fed, which raises byteCount as well.
    const uint64_t bitCount = state.byteCount * 8;
    // Between 1 and 64 bytes, so that with the 8 of the length a block is filled. After 3 bytes it
    // is 64 - 11 = 53; after 56 bytes it is 64, and a further block is used.
    const auto padded = static_cast<size_t>(MD4_BLOCK_BYTES - (state.byteCount + sizeof bitCount) % MD4_BLOCK_BYTES);
    MD4_Feed(state, {PADDING, padded});
    MD4_Feed(state, Bytes_Of(bitCount));
    return state.words;
}

constexpr int32_t MD4_Fold(const md4Digest_t& digest)
{
    return static_cast<int32_t>(digest[0] ^ digest[1] ^ digest[2] ^ digest[3]);
}

inline int32_t MD4_FoldedChecksum(byteSpan_t bytes)
{
    md4State_t state;
    MD4_Feed(state, bytes);
    return MD4_Fold(MD4_Finish(state));
}

// The key goes in ahead of the contents, so the result depends on both, and the same pack gives
// other values under other keys.
inline int32_t MD4_FoldedChecksumKeyed(byteSpan_t bytes, int32_t key)
{
    md4State_t state;
    MD4_Feed(state, Bytes_Of(key));
    MD4_Feed(state, bytes);
    return MD4_Fold(MD4_Finish(state));
}
