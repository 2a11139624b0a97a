// The tokenizer and the compressor for script text: shaders, entity text, symbol files and bot scripts.
// There is one script name, line counter and token buffer, for the main thread. Nothing here raises an error.
#pragma once

#include "core/format.h"

#include <string_view>

constexpr int MAX_TOKEN_CHARS = 1024;

void COM_StartParse(std::string_view scriptName);
int COM_ParseLineNumber();
PRINTF_LIKE(1) void COM_ParseWarning(const char* format, ...);

// The next word or quoted text, valid until the next call. Empty at the end of the text, where the cursor stays on the
// terminator, and at a line break that is not allowed, which the cursor passes.
const char* COM_ReadToken(const char*& cursor, bool allowLineBreaks);
const char* COM_NextToken(const char*& cursor);
void COM_SkipLine(const char*& cursor);

// Removes comments and collapses white space in place; returns the new length, -1 for no text.
int COM_Compress(char* text);

// Views into the compressed text, which is not terminated.
struct compressedBlock_t {
    std::string_view name; // what stands before the first brace
    std::string_view body; // from that brace on; empty when there is none
    int length;            // of all the compressed text, which begins where the cursor was; -1 for no text
};

// Compresses up to the end of the first braced block and moves the cursor behind it.
compressedBlock_t COM_CompressBlock(char*& cursor);
