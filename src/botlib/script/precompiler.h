// The inside of a script source, shared by the precompiler's reader, directives, defines and evaluator.
// A source is load-time scratch: its record is in the zone, but its texts and tokens, whose amount the script decides,
// are in standard containers, where running short is not fatal.
#pragma once

#include "botlib/script/defines.h"
#include "botlib/script/lexer.h"
#include "botlib/script/source.h"
#include "core/limits.h"

enum condKind_t { COND_IF = 1, COND_ELSE = 2, COND_ELIF = 4, COND_IFDEF = 8, COND_IFNDEF = 16 };

// One open conditional.
struct condFrame_t {
    condKind_t kind;
    bool skip;
    size_t includeDepth; // of the file that opened it, which alone can close it
};

struct scriptSource_t {
    char fileName[MAX_VKPATH];
    std::string baseFolder;

    // Three stacks, each with its top at the back.
    std::vector<lexer_t> lexers;        // never empty; an included file lies above its includer
    std::vector<scriptToken_t> pending; // read before any more text
    std::vector<condFrame_t> conditionals;

    int skipCount; // conditionals that skip
    defineTable_t defines;
    scriptToken_t lastToken;

    // What keeps a hostile script finite.
    size_t expandedBytes;    // since a token last came from a file
    size_t allExpandedBytes; // ever
    size_t storedBytes;      // in all defines and included files so far
};

// Without any defines.
sourcePtr_t Src_Create(lexer_t lexer, std::string_view baseFolder);

// The next token with no directive followed and no define expanded.
bool Src_ReadRawToken(scriptSource_t& source, scriptToken_t& token);

// The same, but only from the current line, which a backslash continues.
bool Src_ReadLineToken(scriptSource_t& source, scriptToken_t& token);

// Counts bytes that the source is about to keep. Reports it when they are too many.
bool Src_Reserve(scriptSource_t& source, size_t bytes);

// What a token and a define are reckoned to take in those counts: the same in every build, so that a script is
// refused alike everywhere.
constexpr size_t TOKEN_RECKONED_BYTES = 64;
constexpr size_t DEFINE_RECKONED_BYTES = 128;

inline size_t Src_TokenBytes(const scriptToken_t& token)
{
    return TOKEN_RECKONED_BYTES + token.text.size();
}

// Each is called behind its sign.
bool Src_HashDirective(scriptSource_t& source);
bool Src_DollarDirective(scriptSource_t& source);
bool Dir_Include(scriptSource_t& source);

// None when the file that is being read has no open conditional.
std::optional<condFrame_t> Src_PopConditional(scriptSource_t& source);
