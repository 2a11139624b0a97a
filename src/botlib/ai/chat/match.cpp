/*
 * Parses patterns of variables and strings from files and matches them against a line, noting
 * where in the line each variable lies. BotParsePieces and BotMatchPieces are the shared core; the
 * templates add a context, a type and a subtype. Matching works on the string inside the match
 * record, and a variable is only an offset and a length into it, so the string must be in place
 * first and its matched part must not change while the variables are in use. BotVariableText turns
 * such a pair back into text.
 */
#include "botlib/ai/chat/match.h"

#include "botlib/ai/chat.h"
#include "botlib/ai/chat/words.h"
#include "botlib/log.h"
#include "botlib/services.h"
#include "core/pattern.h"
#include "core/text.h"

namespace {

// The context is a set of bits, compared with the caller's by &. Type and subtype are handed to
// the caller on a match.
struct matchTemplate_t {
    int context, type, subtype;
    matchPieces_t pieces;
};

using matchTemplates_t = botVector_t<matchTemplate_t>;

} // namespace

static botLasting_t<matchTemplates_t> templates;

// A variable ends where the next string is found, so two in a row would leave no way to tell where
// the first one stops.
static bool readVariable(botFileReader_t& reader, matchPiece_t& piece, bool& variablePending)
{
    if (reader.token.intvalue >= MAX_MATCH_VARIABLES)
        return reader.fail("can't have more than %d match variables\n", MAX_MATCH_VARIABLES);
    if (std::exchange(variablePending, true))
        return reader.fail("not allowed to have adjacent variables\n");
    piece.variable = static_cast<int>(reader.token.intvalue);
    return reader.reserveRecord();
}

static bool readAlternatives(botFileReader_t& reader, matchPiece_t& piece, bool& variablePending)
{
    // The first string is already the current token; the loop fetches another after each bar. A
    // null text means a missing string or an exhausted budget, and both fail the piece.
    for (auto text = reader.keep(Tok_StripQuotes(reader.token.text)); text; text = reader.expectString()) {
        piece.alternatives.push_back(std::move(*text));
        if (!reader.accept("|")) {
            // A choice that may be empty does not keep two variables apart.
            variablePending &= std::ranges::any_of(piece.alternatives, &botString_t::empty);
            return true;
        }
    }
    return false;
}

static bool readPiece(botFileReader_t& reader, matchPiece_t& piece, bool& variablePending)
{
    if (!reader.expectAny())
        return false;
    if (reader.token.matches(TOK_NUMBER, NUM_INTEGER))
        return readVariable(reader, piece, variablePending);
    if (reader.token.type == TOK_STRING)
        return readAlternatives(reader, piece, variablePending);
    return reader.fail("invalid token %s\n", reader.token.text.c_str());
}

std::optional<matchPieces_t> BotParsePieces(botFileReader_t& reader, std::string_view closingText)
{
    // At least one piece is required, since one is read before the closing text is looked for. The
    // flag lives across pieces because adjacency depends on the piece before.
    matchPieces_t pieces;
    bool variablePending = false;
    while (readPiece(reader, pieces.emplace_back(), variablePending)) {
        if (reader.accept(closingText))
            return pieces;
        if (!reader.expect(","))
            break;
    }
    return std::nullopt;
}

// The form is pieces = (type, subtype); with the pieces separated by commas.
static bool readTemplate(botFileReader_t& reader, matchTemplate_t& pattern)
{
    auto pieces = BotParsePieces(reader, "=");
    if (!pieces)
        return false;
    pattern.pieces = std::move(*pieces);
    return reader.expect("(") && reader.expectInteger(pattern.type) && reader.expect(",") &&
           reader.expectInteger(pattern.subtype) && reader.expect(")") && reader.expect(";");
}

static bool readBlock(botFileReader_t& reader, matchTemplates_t& patterns)
{
    if (!reader.token.matches(TOK_NUMBER, NUM_INTEGER))
        return reader.fail("expected integer, found %s\n", reader.token.text.c_str());
    const auto context = static_cast<int>(reader.token.intvalue);
    if (!reader.expect("{"))
        return false;
    while (reader.next() && !reader.token.is(PUNCT_CLOSE_BRACE)) {
        // The token was read only to look for the closing brace. It is the start of a template, so
        // it goes back for readTemplate.
        Src_UnreadLast(reader.source());
        if (!readTemplate(reader, patterns.emplace_back(matchTemplate_t{context})))
            return false;
    }
    return true;
}

void BotLoadMatchTemplates(const char* fileName)
{
    botFileReader_t reader(fileName);
    if (!reader)
        return;
    // Filled apart from the live list, so a file with an error leaves the templates loaded earlier
    // in use.
    matchTemplates_t patterns;
    if (!reader.readEach([&] { return readBlock(reader, patterns); }))
        return;
    templates.value = std::move(patterns);
    BotLibPrint(BOTPRINT_MESSAGE, "loaded %s\n", fileName);
}

void BotFreeMatchTemplates()
{
    templates.value = matchTemplates_t();
}

// A variable that is pending takes whatever lies before the next string; without one, the string must come at once.
static bool takeAlternative(const matchPiece_t& piece, std::string_view& rest, bot_matchvar_t*& pending)
{
    for (const botString_t& text : piece.alternatives) {
        // An empty string matches at once and leaves a pending variable open for a later piece.
        // Alternatives listed after it are never tried.
        if (text.empty())
            return true;
        // The order of the list decides, not the place in the line: a later alternative is tried
        // only if the earlier ones are not found.
        const size_t at = pending ? Com_FindText(rest, text, false) : VK_StartsWithNoCase(rest, text) ? 0 : NOT_FOUND;
        if (at == NOT_FOUND)
            continue;
        // In "Sarge is dead", a pending variable at 0 followed by " is " gives at 5, so the
        // variable's length becomes 5 and "dead" is left.
        if (pending)
            std::exchange(pending, nullptr)->length = static_cast<int32_t>(at);
        rest.remove_prefix(at + text.size());
        return true;
    }
    return false;
}

bool BotMatchPieces(const matchPieces_t& pieces, bot_matchresult_t& match)
{
    std::string_view rest = match.string;
    bot_matchvar_t* pending = nullptr;
    for (const matchPiece_t& piece : pieces) {
        if (piece.variable) {
            pending = &match.variables[*piece.variable];
            // The length follows once the variable's end is known. Until then it keeps its former
            // value, which is also what remains after a failed match.
            pending->offset = static_cast<int8_t>(rest.data() - match.string);
        } else if (!takeAlternative(piece, rest, pending)) {
            return false;
        }
    }
    if (pending)
        pending->length = static_cast<int32_t>(rest.size());
    // The whole line has to be used up: "hello" alone does not match "hello there", but with a
    // variable after it the variable takes " there".
    return pending || rest.empty();
}

bool BotMatchTemplates(const char* text, bot_matchresult_t* match, int context)
{
    if (!text || !match)
        return false;
    const std::string_view line = std::string_view(text).substr(0, MAX_CHAT_CHARS - 1);
    // Trailing newlines would keep a pattern that ends in a string from matching. For a line of
    // nothing but newlines, find_last_not_of gives npos, and adding 1 wraps it to 0, which leaves
    // an empty string.
    VK_strncpyz(match->string, line.substr(0, line.find_last_not_of('\n') + 1));

    for (const matchTemplate_t& pattern : templates.value) {
        if (!(pattern.context & context))
            continue;
        // Repeated for each template, because a failed attempt may have set some of the variables.
        // A negative offset marks one as unset.
        for (bot_matchvar_t& variable : match->variables)
            variable.offset = -1;
        // The first template that matches wins, so the order in the file is their precedence.
        if (BotMatchPieces(pattern.pieces, *match)) {
            match->type = pattern.type;
            match->subtype = pattern.subtype;
            return true;
        }
    }
    return false;
}

std::string_view BotVariableText(const bot_matchresult_t& match, int number)
{
    const bot_matchvar_t& variable = match.variables[number];
    const std::string_view text = VK_FieldText(match.string);
    // An offset past the end would make substr throw, and a negative length would turn into a huge
    // one and take all the rest. A length that is merely too great is cut by substr. The number
    // must be in range already, and the view lasts only as long as the record.
    if (variable.offset < 0 || variable.offset > std::ssize(text) || variable.length < 0)
        return {};
    return text.substr(static_cast<size_t>(variable.offset), static_cast<size_t>(variable.length));
}

void BotMatchVariable(const bot_matchresult_t* match, int number, std::span<char> buffer)
{
    const bool inRange = number >= 0 && number < MAX_MATCH_VARIABLES;
    if (!inRange)
        BotLibPrint(BOTPRINT_FATAL, "BotMatchVariable: variable out of range\n");
    // A bad number or a null record still writes an empty text, so the buffer does not keep old
    // contents. The copy through fixedText_t gives the view the terminator that it lacks.
    BotLibCopyText(buffer,
                   fixedText_t<MAX_CHAT_CHARS>(inRange && match ? BotVariableText(*match, number) : "").c_str());
}

std::string BotPiecesText(const matchPieces_t& pieces)
{
    std::string text;
    // Each separator starts empty and is swapped for the real one on first use, giving for example
    // 0, " is "|" was ".
    for (const char* comma = ""; const matchPiece_t& piece : pieces) {
        text.append(std::exchange(comma, ", ")).append(piece.variable ? std::to_string(*piece.variable) : "");
        for (const char* bar = ""; const botString_t& alternative : piece.alternatives)
            text.append(std::exchange(bar, "|")).append("\"").append(alternative).append("\"");
    }
    return text;
}

void BotDumpMatchTemplates()
{
    for (const matchTemplate_t& pattern : templates.value)
        BotLog_Print("{ %s = (%d, %d);}\n", BotPiecesText(pattern.pieces).c_str(), pattern.type, pattern.subtype);
}
