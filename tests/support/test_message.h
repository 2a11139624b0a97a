// A msg_t that owns its bytes. They are a heap block of exactly its capacity, so the sanitizer sees any stray access,
// and they start dirty, so any that are sent unwritten show.
#pragma once

#include "network/message.h"
#include "tools/common/bytes.h"

#include <algorithm>

class testMessage_t : public msg_t {
public:
    // Empty, in bit mode.
    explicit testMessage_t(size_t size = MAX_MESSAGE_BYTES) : storage(size, 0xEE) { MSG_InitBuffer(*this, storage); }

    // As received; with no size given it is full.
    explicit testMessage_t(byteSpan_t contents, size_t size = 0) : testMessage_t(std::max(size, contents.size()))
    {
        std::ranges::copy(contents, storage.begin());
        usedBytes = static_cast<int32_t>(contents.size());
    }

    testMessage_t(const testMessage_t&) = delete;

    bytes_t bytes(int from = 0) const { return {buffer + from, buffer + usedBytes}; }

    // To read what has been written.
    msg_t& rewind()
    {
        readOffset = bitOffset = 0;
        return *this;
    }

private:
    bytes_t storage;
};
