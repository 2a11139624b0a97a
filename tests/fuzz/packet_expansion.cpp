// The adaptive Huffman code: expanding any bytes, and packing any bytes so that they come back.
#include "network/huffman.h"
#include "network/packet.h"
#include "tests/fuzz/fuzz.h"
#include "tests/support/test_message.h"

// Expands raw input as if it had come packed, then packs the same input and aborts unless
// expanding gives it back exactly. The seeds are one connect packet before and after packing, so
// both directions start from well-formed data.
static std::vector<bytes_t> setUp(testEngine_t&)
{
    testMessage_t msg(toBytes("....connect \"\\name\\someone\\rate\\25000\\snaps\\20\""), MAX_MESSAGE_BYTES);
    const bytes_t plain = msg.bytes();
    (void)Huff_PackMessage(msg, OOB_PLAIN_BYTES);
    return {plain, msg.bytes()};
}

static void run(testEngine_t&, byteSpan_t input)
{
    for (const size_t capacity : {0, MAX_MESSAGE_BYTES}) {
        testMessage_t hostile(input, capacity);
        Huff_ExpandMessage(hostile, OOB_PLAIN_BYTES);
    }

    // The 64 spare bytes leave room to grow. When packing returns false nothing is expanded, so
    // the message must still equal the input.
    testMessage_t msg(input, input.size() + 64);
    if (Huff_PackMessage(msg, OOB_PLAIN_BYTES))
        Huff_ExpandMessage(msg, OOB_PLAIN_BYTES);
    if (!std::ranges::equal(msg.bytes(), input))
        std::abort();
}

FUZZ_TARGET(packet_expansion, setUp, run);
