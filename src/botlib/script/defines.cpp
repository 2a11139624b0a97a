/*
 * Parses defines into a source's table and takes them out again. The directives and the defines
 * given as text share readDefine, which reads a name, optional parameters and a body from a
 * source; for a text, a source is made just for that. Each name in the table holds a list whose
 * front is the define in force. Global defines wait in a list of their own and are copied into a
 * source by Src_AddGlobalDefines, so later changes to that list leave the source as it is.
 */
#include "botlib/script/defines.h"

#include "botlib/log.h"
#include "botlib/script/precompiler.h"

// Newest first.
static std::forward_list<macroDef_t> globalDefines;

constexpr size_t HASH_CHAINS = 1024;

// What the define log groups the names by.
static size_t Src_NameHash(std::string_view name)
{
    // The weight grows with the position, so names with the same letters in another order usually
    // differ. For "a" the sum is 97 * 119 = 11543, and folding in 11543 >> 10 = 11 gives 11548,
    // which is chain 284.
    uint32_t sum = 0;
    uint32_t weight = 119;
    for (const char c : name)
        sum += weight++ * static_cast<uint32_t>(c);
    return (sum ^ sum >> 10 ^ sum >> 20) % HASH_CHAINS;
}

static macroDef_t& Src_HashAdd(defineTable_t& table, macroDef_t define)
{
    // Creates an empty list for a new name. The new define goes to the front, where it hides any
    // older one.
    std::forward_list<macroDef_t>& sameName = table[define.name];
    return sameName.emplace_front(std::move(define));
}

const macroDef_t* Src_HashFind(const defineTable_t& table, std::string_view name)
{
    const auto found = table.find(name);
    // Taking the front is valid because no list in the table stays empty: Src_HashAdd fills it at
    // once, and removeFromTable erases a name with its last define.
    return found != table.end() ? &found->second.front() : nullptr;
}

// The one that a look-up finds.
static void removeFromTable(defineTable_t& table, std::string_view name)
{
    const auto found = table.find(name);
    if (found == table.end())
        return;
    found->second.pop_front();
    if (found->second.empty())
        table.erase(found);
}

void Src_LogDefineHash(const defineTable_t& table)
{
    // The chains hold views of names that the table owns, each a whole string, so their data ends
    // in a null and can be printed with %s.
    std::vector<std::vector<std::string_view>> chains(HASH_CHAINS);
    for (const auto& [name, sameName] : table) {
        for (const macroDef_t& define : sameName)
            chains[Src_NameHash(define.name)].push_back(define.name);
    }
    for (size_t chain = 0; chain < HASH_CHAINS; chain++) {
        BotLog_Print("%4d:", static_cast<int>(chain));
        for (const std::string_view name : chains[chain])
            BotLog_Print(" %s", name.data());
        BotLog_Print("\n");
    }
}

int Src_MacroParamIndex(const macroDef_t& define, std::string_view name)
{
    const auto found = std::ranges::find(define.parameters, name);
    return found != define.parameters.end() ? static_cast<int>(found - define.parameters.begin()) : -1;
}

bool Src_ReadDefineName(scriptSource_t& source, scriptToken_t& name, const char* whenMissing, const char* whenOther)
{
    if (!Src_ReadLineToken(source, name)) {
        Src_Error(source, "%s", whenMissing);
        return false;
    }
    if (name.type != TOK_NAME) {
        // The wrong token goes back to be read again, as it may be more than a bad name to the
        // reader that follows.
        Src_UnreadToken(source, name);
        Src_Error(source, "%s, found %s", whenOther, name.text.c_str());
    }
    return name.type == TOK_NAME;
}

// The position is behind the "(". Returns the complaint, or null.
static const char* readParameters(scriptSource_t& source, macroDef_t& define)
{
    // Far more than can be expanded; it only bounds the search for a repeated name.
    constexpr size_t MAX_DECLARED_PARAMETERS = 1024;

    // Each round takes one parameter and the mark behind it. "()" is accepted because no parameter
    // was read yet, while "(a,)" meets the ")" in the second round and is refused.
    for (scriptToken_t token;;) {
        if (!Src_ReadLineToken(source, token))
            return "expected define parameter";
        if (token.is(PUNCT_CLOSE_PAREN) && define.parameters.empty())
            return nullptr;
        if (token.type != TOK_NAME || define.parameters.size() == MAX_DECLARED_PARAMETERS)
            return "invalid define parameter";
        if (Src_MacroParamIndex(define, token.text) >= 0)
            return "two the same define parameters";
        define.parameters.push_back(token.text);

        if (!Src_ReadLineToken(source, token))
            return "define parameters not terminated";
        if (!token.is(PUNCT_COMMA))
            return token.is(PUNCT_CLOSE_PAREN) ? nullptr : "define not terminated";
    }
}

// The body begins with the token given.
static bool readBody(scriptSource_t& source, macroDef_t& define, scriptToken_t& token)
{
    do {
        if (token.type == TOK_NAME && token.text == define.name) {
            Src_Error(source, "recursive define (removed recursion)");
            // In a do-while loop this still runs the condition, so the next token is read and only
            // the define's own name is left out.
            continue;
        }
        if (!Src_Reserve(source, Src_TokenBytes(token)))
            return false;
        // These two describe the layout of the definition, not of the places where the body will
        // be used.
        token.linesCrossed = 0;
        token.followsBlank = false;
        define.body.push_back(token);
    } while (Src_ReadLineToken(source, token));

    // A ## needs a neighbour on both sides. The test for an empty body must come first, since
    // front and back need an element.
    if (!define.body.empty() && (define.body.front().is(PUNCT_JOIN) || define.body.back().is(PUNCT_JOIN))) {
        Src_Error(source, "define with misplaced ##");
        return false;
    }
    return true;
}

// The new entry of the source's table, or null on failure.
static macroDef_t* readDefine(scriptSource_t& source)
{
    scriptToken_t token;
    if (!Src_ReadDefineName(source, token, "#define without name", "expected name after #define"))
        return nullptr;
    if (const macroDef_t* const existing = Src_HashFind(source.defines, token.text)) {
        if (existing->builtin) {
            Src_Error(source, "can't redefine %s", token.text.c_str());
            return nullptr;
        }
        Src_Warning(source, "redefinition of %s", token.text.c_str());
        // Destroys what "existing" points to, so the pointer must not be used below.
        removeFromTable(source.defines, token.text);
    }
    if (!Src_Reserve(source, DEFINE_RECKONED_BYTES + token.text.size()))
        return nullptr;
    // The name has to be in the entry before the body is read, because readBody compares each name
    // with it.
    macroDef_t& define = Src_HashAdd(source.defines, {token.text});

    bool hasBody = Src_ReadLineToken(source, token);
    // Only a "(" that touches the name opens a parameter list. "F(x)" has the parameter x, while
    // "F (x)" has no parameters and a body of three tokens.
    if (hasBody && token.is(PUNCT_OPEN_PAREN) && !token.followsBlank) {
        if (const char* const complaint = readParameters(source, define)) {
            Src_Error(source, "%s", complaint);
            return nullptr;
        }
        hasBody = Src_ReadLineToken(source, token);
    }
    return !hasBody || readBody(source, define, token) ? &define : nullptr;
}

bool Dir_Define(scriptSource_t& source)
{
    return readDefine(source) != nullptr;
}

bool Dir_Undef(scriptSource_t& source)
{
    scriptToken_t name;
    if (!Src_ReadDefineName(source, name, "undef without name", "expected name"))
        return false;
    const macroDef_t* const define = Src_HashFind(source.defines, name.text);
    // Trying to undefine a built-in only warns, and a name that isn't defined passes silently; the
    // directive succeeds in both cases.
    if (define && define->builtin)
        Src_Warning(source, "can't undef %s", name.text.c_str());
    else
        removeFromTable(source.defines, name.text);
    return true;
}

void Src_AddBuiltins(scriptSource_t& source)
{
    Src_HashAdd(source.defines, {"__LINE__", BUILTIN_LINE});
    Src_HashAdd(source.defines, {"__FILE__", BUILTIN_FILE});
    Src_HashAdd(source.defines, {"__DATE__", BUILTIN_DATE});
    Src_HashAdd(source.defines, {"__TIME__", BUILTIN_TIME});
}

void Src_AddGlobalDefines(scriptSource_t& source)
{
    // Walking from newest to oldest while adding at the front reverses the order, so the oldest
    // define of a name ends up in force.
    for (const macroDef_t& define : globalDefines)
        Src_HashAdd(source.defines, define);
}

static std::optional<macroDef_t> Src_DefineFromText(std::string_view text)
{
    const sourcePtr_t source = Src_Create(Lex_LoadMemory(text, "*extern"), "");
    // The define lives in the table of the temporary source, so it is moved out before that source
    // is destroyed on return.
    if (macroDef_t* const define = readDefine(*source))
        return std::move(*define);
    return std::nullopt;
}

bool Src_AddDefine(scriptSource_t& source, std::string_view text)
{
    std::optional<macroDef_t> define = Src_DefineFromText(text);
    // Goes in without a check for an earlier define of that name in this source, which it then
    // hides.
    if (define)
        Src_HashAdd(source.defines, std::move(*define));
    return define.has_value();
}

bool Precomp_GlobalDefine(const char* text)
{
    std::optional<macroDef_t> define = text ? Src_DefineFromText(text) : std::nullopt;
    if (define)
        globalDefines.push_front(std::move(*define));
    return define.has_value();
}

bool Precomp_RemoveGlobalDefine(std::string_view name)
{
    // A singly linked list can only erase behind a node, so the walk keeps the node before the one
    // it tests. Only the newest define of the name goes; an older one stays.
    for (auto before = globalDefines.before_begin(); std::next(before) != globalDefines.end(); ++before) {
        if (std::next(before)->name == name) {
            globalDefines.erase_after(before);
            return true;
        }
    }
    return false;
}

void Precomp_FreeGlobalDefines()
{
    globalDefines.clear();
}
