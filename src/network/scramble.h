// Every sequenced message is XORed with a stream that only the two ends of its connection can make: from the
// handshake's challenge, numbers at the head of the message and the text of a reliable command that both hold.
//
// The sender scrambles a finished message just before Netchan_Transmit. The receiver unscrambles what Netchan_Receive
// has just accepted. Only the message's bytes change, never its positions or mode.
#pragma once

#include "network/message.h"
#include "network/protocol.h"

#include <functional>

// The stream itself, which is its own inverse. Only the key's low byte counts.
void NET_ScrambleBytes(std::span<uint8_t> bytes, int32_t key, std::string_view text);

// The text of the command with a number, which may be any.
using commandLookup_t = std::function<const char*(int32_t number)>;

// Client to server; the first 12 bytes stay plain. The commands are the server's.
void NET_ScrambleClientMessage(const msg_t& msg, int32_t challenge, const commandRing_t& serverCommands);
void NET_UnscrambleClientMessage(const msg_t& msg, int32_t challenge, const commandLookup_t& serverCommand);

// Server to client; the first 4 bytes stay plain. The sequence is the one that the message will carry, and the text is
// that of the client command whose number it begins with.
void NET_ScrambleServerMessage(const msg_t& msg, int32_t challenge, int32_t sequence, std::string_view clientCommand);
void NET_UnscrambleServerMessage(const msg_t& msg, int32_t challenge, const commandRing_t& clientCommands);
