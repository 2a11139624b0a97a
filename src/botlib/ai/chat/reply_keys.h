// The keys that say which heard lines a reply chat answers.
#pragma once

#include "botlib/ai/chat/match.h"

enum keyRole_t {
    KEY_WANTED,    // one such key must be found
    KEY_REQUIRED,  // '&'
    KEY_FORBIDDEN, // '!'
};

enum keyKind_t { KEY_OWN_NAME, KEY_WORD, KEY_PIECES, KEY_BOT_NAMES, KEY_GENDER };

struct replyKey_t {
    keyRole_t role;
    keyKind_t kind;
    botString_t text; // the word, or the bots' names joined by backslashes
    matchPieces_t pieces;
    chatGender_t gender;
};
using replyKeys_t = botVector_t<replyKey_t>;

// Up to and including the closing bracket; the last in the file comes first. Warns of keys that cannot work together.
std::optional<replyKeys_t> BotReadReplyKeys(botFileReader_t& reader);

// In brackets, much as a file would write them.
std::string BotReplyKeysText(const replyKeys_t& keys);
