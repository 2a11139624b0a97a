/*
 * XORs message bytes with a running key that both ends can rebuild. The key starts from the
 * challenge and numbers that travel with the message, and the text of a reliable command then
 * changes it from byte to byte. A sender's message has no channel header yet, while a receiver's
 * payload begins at its read position.
 */
#include "network/scramble.h"

#include <algorithm>

// Even, like every channel header, so a byte's position has the same parity at both ends.
constexpr int CLIENT_PLAIN_BYTES = 12;
constexpr int SERVER_PLAIN_BYTES = 4;

void NET_ScrambleBytes(std::span<uint8_t> bytes, int32_t key, std::string_view text)
{
    size_t next = 0;
    for (size_t position = 0; position < bytes.size(); ++position) {
        if (!text.empty()) {
            // The key accumulates, so a byte also depends on the characters before it. Key 0 and
            // text "ab" give 0x61, then 0x61 ^ (0x62 << 1) = 0xA5, then 0xA5 ^ 0x61 = 0xC4.
            key ^= NET_CharAsReceived(text[next]) << (position & 1);
            next = next + 1 < text.size() ? next + 1 : 0;
        }
        bytes[position] ^= static_cast<uint8_t>(key);
    }
}

static std::span<uint8_t> bytesFrom(const msg_t& msg, int offset)
{
    // A message shorter than its plain part gives an empty span; without the minimum, subspan
    // would start out of range.
    return MSG_Contents(msg).subspan(static_cast<size_t>(std::min(offset, msg.usedBytes)));
}

// A reader of its own over the message behind the channel's header.
static msg_t payloadOf(const msg_t& msg, int headerBytes)
{
    msg_t payload;
    MSG_InitBuffer(payload, bytesFrom(msg, headerBytes));
    // Reads give 0 beyond the bytes in use, so the whole payload has to count as used.
    payload.usedBytes = payload.capacity;
    return payload;
}

static void toggleClientPayload(msg_t payload, int32_t challenge, const commandLookup_t& serverCommand)
{
    const int32_t serverId = MSG_ReadInt32(payload);
    const int32_t messageNumber = MSG_ReadInt32(payload);
    const int32_t commandNumber = MSG_ReadInt32(payload);
    NET_ScrambleBytes(bytesFrom(payload, CLIENT_PLAIN_BYTES), challenge ^ serverId ^ messageNumber,
                      serverCommand(commandNumber));
}

void NET_ScrambleClientMessage(const msg_t& msg, int32_t challenge, const commandRing_t& serverCommands)
{
    toggleClientPayload(payloadOf(msg, 0), challenge, [&](int32_t number) { return serverCommands[number]; });
}

void NET_UnscrambleClientMessage(const msg_t& msg, int32_t challenge, const commandLookup_t& serverCommand)
{
    toggleClientPayload(payloadOf(msg, msg.readOffset), challenge, serverCommand);
}

void NET_ScrambleServerMessage(const msg_t& msg, int32_t challenge, int32_t sequence, std::string_view clientCommand)
{
    NET_ScrambleBytes(bytesFrom(msg, SERVER_PLAIN_BYTES), challenge ^ sequence, clientCommand);
}

void NET_UnscrambleServerMessage(const msg_t& msg, int32_t challenge, const commandRing_t& clientCommands)
{
    const auto sequence = byteReader_t(MSG_Contents(msg)).read<int32_t>();
    msg_t payload = payloadOf(msg, msg.readOffset);
    const int32_t commandNumber = MSG_ReadInt32(payload);
    // Reading the number moved only the payload's read position; the plain bytes are still counted
    // from the payload's start.
    NET_ScrambleServerMessage(payload, challenge, sequence, clientCommands[commandNumber]);
}
