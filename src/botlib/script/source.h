// Reading a script through the precompiler, which follows its # and $ directives, expands its defines and joins
// strings that follow each other. A problem is printed and fails that read just as the end of the text does; the
// source stays usable. A hostile script is stopped with an error before it takes much time or memory.
#pragma once

#include "botlib/memory.h"
#include "botlib/script/token.h"
#include "core/format.h"

// Where the library's own scripts lie.
constexpr std::string_view BOTFILES_FOLDER = "botfiles";

struct scriptSource_t;
void Src_Free(scriptSource_t* source);

struct sourceCloser_t {
    void operator()(scriptSource_t* source) const { Src_Free(source); }
};
using sourcePtr_t = std::unique_ptr<scriptSource_t, sourceCloser_t>;

// The file and all that it includes come from the folder, which may be empty. Null, without a message, when there is
// no such file. A new source starts with the global defines.
sourcePtr_t Src_LoadFile(std::string_view baseFolder, std::string_view fileName);

bool Src_ReadToken(scriptSource_t& source, scriptToken_t& token);

// These report anything but what they expect. The subtype is a number's wanted bits or a punctuation mark.
bool Src_ExpectAny(scriptSource_t& source, scriptToken_t& token);
bool Src_ExpectText(scriptSource_t& source, const char* text);
bool Src_ExpectType(scriptSource_t& source, tokenType_t type, int subtype, scriptToken_t& token);

// These take the next token only when it fits.
bool Src_CheckText(scriptSource_t& source, std::string_view text);
bool Src_CheckType(scriptSource_t& source, tokenType_t type, int subtype, scriptToken_t& token);

// Reads up to and including a token with this text.
bool Src_SkipUntil(scriptSource_t& source, std::string_view text);

// The token given, or the one last read, becomes the next.
void Src_UnreadToken(scriptSource_t& source, const scriptToken_t& token);
void Src_UnreadLast(scriptSource_t& source);

// With the name and line of the file that is being read.
PRINTF_LIKE(2) void Src_Error(const scriptSource_t& source, const char* format, ...);
PRINTF_LIKE(2) void Src_Warning(const scriptSource_t& source, const char* format, ...);
