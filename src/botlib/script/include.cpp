// The #include directive.
#include "botlib/script/precompiler.h"
#include "core/text.h"

// Counted for each include besides its text, so that small files cannot include each other without end.
constexpr size_t INCLUDE_OVERHEAD_BYTES = 16 << 10;

// Every run of separators becomes one backslash.
static std::string Src_NormalisePath(std::string_view name)
{
    // For example, maps//bots/a.h becomes maps\bots\a.h.
    std::string path;
    for (const char c : name) {
        if (c != '/' && c != '\\')
            path += c;
        else if (!path.ends_with('\\'))
            path += '\\';
    }
    return path;
}

// The position is behind the "<".
static std::optional<std::string> readBracketedName(scriptSource_t& source)
{
    std::string name;
    // Tokens are put together without the blanks between them, so < a / b.h > gives a/b.h.
    // Reaching the next line or the end of the source only warns, and the name so far is used.
    for (scriptToken_t token;;) {
        const bool isRead = Src_ReadRawToken(source, token);
        if (!isRead || token.linesCrossed > 0) {
            if (isRead)
                Src_UnreadToken(source, token);
            Src_Warning(source, "#include missing trailing >");
            break;
        }
        if (token.is(PUNCT_GREATER))
            break;
        name.append(token.text, 0, MAX_VKPATH);
        if (name.size() >= MAX_TOKEN) {
            Src_Error(source, "#include file name longer than MAX_TOKEN = %d", MAX_TOKEN);
            return std::nullopt;
        }
    }
    if (!name.empty())
        return name;
    Src_Error(source, "#include without file name between < >");
    return std::nullopt;
}

static std::optional<std::string> readFileName(scriptSource_t& source)
{
    scriptToken_t token;
    if (Src_ReadRawToken(source, token) && token.linesCrossed == 0) {
        if (token.type == TOK_STRING)
            return std::string(Tok_StripQuotes(token.text));
        if (token.is(PUNCT_LESS))
            return readBracketedName(source);
    }
    Src_Error(source, "#include without file name");
    return std::nullopt;
}

bool Dir_Include(scriptSource_t& source)
{
    const std::optional<std::string> name = readFileName(source);
    // The fixed cost is taken before the file is looked for, the cost of its text once it is
    // loaded and the size is known.
    if (!name || !Src_Reserve(source, INCLUDE_OVERHEAD_BYTES))
        return false;

    const std::string path = Src_NormalisePath(*name);
    // Compared with the files still open, without regard to case, so including one file twice in a
    // row is allowed. A recursive include is reported but returns true, with nothing pushed.
    if (std::ranges::any_of(source.lexers, [&](const lexer_t& open) { return VK_EqualNoCase(open.name, path); })) {
        Src_Error(source, "%s recursively included", path.c_str());
        return true;
    }
    std::optional<lexer_t> lexer = Lex_LoadFile(source.baseFolder, path);
    if (!lexer) {
        Src_Error(source, "file %s not found", path.c_str());
        return false;
    }
    // The capacity is counted, since compressing shortens the text but keeps its storage.
    if (!Src_Reserve(source, lexer->text.capacity()))
        return false;
    // The last lexer is the one being read, so the new file comes before the rest of this one.
    source.lexers.push_back(std::move(*lexer));
    return true;
}
