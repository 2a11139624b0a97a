// What the chat files' loaders share: a source with a memory budget, and the syntax of a chat message.
#pragma once

#include "botlib/ai/chat_records.h"
#include "botlib/script/source.h"

#include <optional>

// In a stored message it opens and closes a reference: 'v' and a variable's number, or 'r' and a random string's name.
constexpr char CHAT_ESCAPE = 1;

class chatReader_t {
public:
    // Reports a file that is missing.
    explicit chatReader_t(const char* fileName);
    explicit operator bool() const { return file != nullptr; }

    scriptSource_t& source() const { return *file; }

    // The token last read.
    scriptToken_t token;

    bool next() { return Src_ReadToken(*file, token); }
    bool expectAny() { return Src_ExpectAny(*file, token); }
    bool expect(const char* text) { return Src_ExpectText(*file, text); }
    bool expect(tokenType_t type, int subtype = 0) { return Src_ExpectType(*file, type, subtype, token); }
    bool accept(std::string_view text) { return Src_CheckText(*file, text); }

    // Each reports, and gives nothing, when the file would fill the zone.
    bool reserveRecord();
    std::optional<botString_t> keep(std::string_view text);
    std::optional<botString_t> expectString();

    // Messages up to a closing brace; the last in the file comes first.
    std::optional<botVector_t<botString_t>> readMessages();

private:
    std::optional<botString_t> readMessage();

    sourcePtr_t file;
    int budget;
};
