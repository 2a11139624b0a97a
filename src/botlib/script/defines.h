// Defines: their table in each source, the directives that fill it, their expansion, and the global defines with which
// every new source starts.
#pragma once

#include "botlib/script/token.h"

#include <forward_list>
#include <map>
#include <vector>

struct scriptSource_t;

// A built-in define can be neither redefined nor undefined.
enum builtinKind_t { BUILTIN_NONE, BUILTIN_LINE, BUILTIN_FILE, BUILTIN_DATE, BUILTIN_TIME };

struct macroDef_t {
    std::string name;
    builtinKind_t builtin = BUILTIN_NONE;
    std::vector<std::string> parameters;
    std::vector<scriptToken_t> body;
};

// Of two defines with one name, which only global defines can be, the one added later hides the other. A tree, since a
// script may choose a great many names that hash alike, and look each of them up on every line.
using defineTable_t = std::map<std::string, std::forward_list<macroDef_t>, std::less<>>;

const macroDef_t* Src_HashFind(const defineTable_t& table, std::string_view name);
void Src_LogDefineHash(const defineTable_t& table);

// -1 when the define has no such parameter.
int Src_MacroParamIndex(const macroDef_t& define, std::string_view name);

// The name behind a directive, or else one of the two complaints.
bool Src_ReadDefineName(scriptSource_t& source, scriptToken_t& name, const char* whenMissing, const char* whenOther);

// Each is called behind the directive's name. A define that fails half-way stays as far as it was built.
bool Dir_Define(scriptSource_t& source);
bool Dir_Undef(scriptSource_t& source);

// Reads the define's arguments, and puts its expansion before whatever was to be read next.
bool Src_ExpandAndPush(scriptSource_t& source, const scriptToken_t& name, const macroDef_t& define);

// __LINE__, __FILE__, __DATE__ and __TIME__, which a source has only on request.
void Src_AddBuiltins(scriptSource_t& source);
void Src_AddGlobalDefines(scriptSource_t& source);

// The text is what would follow "#define". A global define reaches the sources opened later; of two with one name,
// they see the older.
bool Src_AddDefine(scriptSource_t& source, std::string_view text);
bool Precomp_GlobalDefine(const char* text);

bool Precomp_RemoveGlobalDefine(std::string_view name);
void Precomp_FreeGlobalDefines();
