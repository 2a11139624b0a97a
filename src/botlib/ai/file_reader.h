// What the loaders of the bots' files share: a source from the library's folder, with a memory budget, so that no file
// can fill the zone.
#pragma once

#include "botlib/script/source.h"

#include <optional>

class botFileReader_t {
public:
    // Reports a file that is missing.
    explicit botFileReader_t(const char* fileName);
    explicit operator bool() const { return file != nullptr; }

    scriptSource_t& source() const { return *file; }

    // The token last read.
    scriptToken_t token;

    bool next() { return Src_ReadToken(*file, token); }

    // Hands each token up to the end of the file to the reader of an item; false as soon as one fails.
    template <typename ReadItem>
    bool readEach(ReadItem&& readItem)
    {
        while (next()) {
            if (!readItem())
                return false;
        }
        return true;
    }
    bool expectAny() { return Src_ExpectAny(*file, token); }
    bool expect(const char* text) { return Src_ExpectText(*file, text); }
    bool expect(tokenType_t type, int subtype = 0) { return Src_ExpectType(*file, type, subtype, token); }
    bool accept(std::string_view text) { return Src_CheckText(*file, text); }

    bool expectInteger(int32_t& value);

    // Up to and including the brace that closes the block which has just been opened.
    bool skipBlock();

    // Reports an error at the current line, and returns false.
    PRINTF_LIKE(2) bool fail(const char* format, ...) const;

    // Each reports, and gives nothing, when the budget is spent.
    bool reserveRecord();
    std::optional<botString_t> keep(std::string_view text);
    std::optional<botString_t> expectString();

private:
    sourcePtr_t file;
    int budget;
};
