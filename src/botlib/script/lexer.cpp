/*
 * Turns script text, from a file or from memory, into tokens. Each read of new text skips blanks
 * and comments, clears the token and lets the first character choose a reader for quoted text,
 * numbers, names or punctuation. The readers advance the one position in the lexer, and takeWhile
 * keeps them within the token's length. False from Lex_ReadToken means either the end of the text,
 * which prints nothing, or an error handed to Lex_Error. A token in pending is handed out before
 * any more text is read.
 */
#include "botlib/script/lexer.h"

#include "botlib/file.h"
#include "core/limits.h"
#include "core/parse.h"
#include "core/text.h"

constexpr size_t MAX_SCRIPT_BYTES = 16 << 20;
// The limit in readQuotedPart is two more than this, as the opening quote is already in the text
// and takeWhile fails on reaching its limit. That leaves at most MAX_TOKEN - 4 characters between
// the quotes.
constexpr size_t MAX_QUOTED_CHARS = MAX_TOKEN - 4;

lexer_t Lex_LoadMemory(std::string_view text, std::string_view name, int flags)
{
    // The text ends at its first zero byte, so that the end the scans see is the end of the string
    // too.
    return {std::string(name.substr(0, MAX_STRING_CHARS - 1)), std::string(text.substr(0, text.find('\0'))), flags};
}

std::optional<lexer_t> Lex_LoadFile(std::string_view baseFolder, std::string_view fileName)
{
    lexer_t lexer = Lex_LoadMemory("", fileName);
    char path[MAX_VKPATH];
    Com_sprintf(path, "%s%s%s", std::string(baseFolder).c_str(), baseFolder.empty() ? "" : "/", lexer.name.c_str());

    const botFile_t file(path, BOTFILE_READ);
    if (!file.isOpen())
        return std::nullopt;

    const bool fits = file.length() <= MAX_SCRIPT_BYTES;
    // A file that is too long is never read: the text stays empty and the error below reports it.
    lexer.text.resize(fits ? file.length() : 0);
    if (!fits || !file.read(std::as_writable_bytes(std::span(lexer.text)))) {
        BotLibPrint(BOTPRINT_ERROR, "can't read %s\n", path);
        return std::nullopt;
    }
    lexer.text.resize(static_cast<size_t>(COM_Compress(lexer.text.data())));
    // Compressing closes a quote left open at the end only where it has saved a byte to do it in, and every other
    // quote it sees comes in a pair.
    if (std::ranges::count(lexer.text, '"') % 2)
        lexer.text += '"';
    return lexer;
}

void Lex_Report(const lexer_t& lexer, botPrintLevel_t level, const char* format, va_list arguments)
{
    // The flag silences the message only; the readers still return false after an error.
    if (lexer.flags & (level == BOTPRINT_WARNING ? LEXF_NOWARNINGS : LEXF_NOERRORS))
        return;
    char message[MAX_STRING_CHARS];
    VK_vsnprintf(message, format, arguments);
    BotLibPrint(level, "file %s, line %d: %s\n", lexer.name.c_str(), lexer.position.line, message);
}

void Lex_Error(const lexer_t& lexer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Lex_Report(lexer, BOTPRINT_ERROR, format, arguments);
    va_end(arguments);
}

void Lex_Warning(const lexer_t& lexer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Lex_Report(lexer, BOTPRINT_WARNING, format, arguments);
    va_end(arguments);
}

// The terminator ends every scan below, and the position never passes it.
static const char* here(const lexer_t& lexer)
{
    return lexer.text.c_str() + lexer.position.offset;
}

static void moveTo(lexer_t& lexer, const char* place)
{
    lexer.position.offset = static_cast<size_t>(place - lexer.text.c_str());
}

static constexpr bool isLetter(char c)
{
    return VK_tolower(c) >= 'a' && VK_tolower(c) <= 'z';
}

static constexpr bool isNameCharacter(char c)
{
    return isLetter(c) || c == '_' || VK_isdigit(c);
}

// Letters count from 10; anything else is too large for every base.
static constexpr unsigned digitValue(char c)
{
    // So 'f' gives 15, 'z' 35 and '_' 36, and one comparison with the base is enough to find the
    // end of a number.
    return static_cast<unsigned>(VK_isdigit(c) ? c - '0' : isLetter(c) ? VK_tolower(c) - 'a' + 10 : 36);
}

static void skipBlanksAndComments(lexer_t& lexer)
{
    const char* next = here(lexer);
    const auto step = [&] { lexer.position.line += *next++ == '\n'; };
    while (*next) {
        if (VK_isblank(*next)) {
            step();
        } else if (next[0] == '/' && next[1] == '/') {
            // Stops in front of the newline, so that the blank branch steps over it and counts the
            // line.
            while (*next && *next != '\n')
                next++;
        } else if (next[0] == '/' && next[1] == '*') {
            next += 2;
            while (*next && !(next[0] == '*' && next[1] == '/'))
                step();
            // An unclosed comment runs to the terminator, which must not be stepped over.
            next += *next ? 2 : 0;
        } else {
            break;
        }
    }
    moveTo(lexer, next);
}

// Moves characters into the token while they are wanted. False when its text then has the limit's length.
template <typename Predicate>
static bool takeWhile(lexer_t& lexer, scriptToken_t& token, size_t limit, Predicate isWanted)
{
    const char* const start = here(lexer);
    // The text must not already be longer than the limit, or this subtraction wraps. With a limit
    // of 10 and an empty text, nine wanted characters succeed and a tenth makes it fail, even if
    // the run ends there.
    const size_t room = limit - token.text.size();
    size_t length = 0;
    while (length < room && isWanted(start[length]))
        length++;
    token.text.append(start, std::min(length, MAX_TOKEN - 1 - token.text.size()));
    lexer.position.offset += length;
    return length < room;
}

// Scripts rely on digits being decimal, and on every letter counting as a digit after an x.
static char readEscapedNumber(lexer_t& lexer, unsigned base, unsigned digitLimit)
{
    unsigned value = 0;
    // Held at 256, which marks a value as too large and cannot overflow however many digits
    // follow: \300 reaches 256, warns and gives 255. After an x, \x1g is 1 * 16 + 16 = 32.
    for (; digitValue(*here(lexer)) < digitLimit; lexer.position.offset++)
        value = std::min(value * base + digitValue(*here(lexer)), 256u);
    if (value > UINT8_MAX)
        Lex_Warning(lexer, "too large value in escape character");
    return static_cast<char>(std::min(value, 255u));
}

// The position is behind the backslash.
static char Lex_ReadEscape(lexer_t& lexer)
{
    constexpr std::string_view WRITTEN = "\\nrtvbfa'\"?";
    constexpr std::string_view MEANT = "\\\n\r\t\v\b\f\a'\"?";

    const char c = *here(lexer);
    // A digit isn't consumed here, since it is the first of the number. Other characters are,
    // except the terminator.
    if (VK_isdigit(c))
        return readEscapedNumber(lexer, 10, 10);
    lexer.position.offset += c != '\0';
    if (c == 'x')
        return readEscapedNumber(lexer, 16, 36);
    // The two strings match index by index: 'n' is at 1 and so is the newline.
    if (const size_t index = WRITTEN.find(c); index != WRITTEN.npos)
        return MEANT[index];
    Lex_Error(lexer, "unknown escape char");
    return '\0';
}

// From an opening quote to behind its closing one, adding what lies between them.
static bool readQuotedPart(lexer_t& lexer, scriptToken_t& token, char quote)
{
    // A zero is never a plain character anyway, so with LEXF_NOESCAPES the backslash becomes one.
    const char escape = lexer.flags & LEXF_NOESCAPES ? '\0' : '\\';
    const auto isPlain = [=](char c) { return c != quote && c != escape && c != '\n' && c != '\0'; };

    lexer.position.offset++;
    while (takeWhile(lexer, token, MAX_QUOTED_CHARS + 2, isPlain)) {
        const char c = *here(lexer);
        if (c == '\0') {
            Lex_Error(lexer, "missing trailing quote");
            return false;
        }
        if (c == '\n') {
            Lex_Error(lexer, "newline inside string %s", token.text.c_str());
            return false;
        }
        lexer.position.offset++;
        if (c == quote)
            return true;
        token.text += Lex_ReadEscape(lexer);
    }
    Lex_Error(lexer, "string longer than MAX_TOKEN = %d", MAX_TOKEN);
    return false;
}

// Moves to the next token if that begins with the quote.
static bool findContinuation(lexer_t& lexer, char quote)
{
    if (lexer.flags & LEXF_NOSTRINGCONCAT)
        return false;
    // The line is saved along with the offset, so that going back leaves the blanks for the next
    // token to count in linesCrossed.
    const lexPosition_t behindQuote = lexer.position;
    skipBlanksAndComments(lexer);
    if (*here(lexer) == quote)
        return true;
    lexer.position = behindQuote;
    return false;
}

// Adjacent parts become one token: "ab" "cd" gives "abcd", with only the outermost quotes kept and
// counted in the subtype. The length limit holds for the sum, as each part adds to the same text.
static bool Lex_ReadQuoted(lexer_t& lexer, scriptToken_t& token, char quote)
{
    token.type = quote == '"' ? TOK_STRING : TOK_LITERAL;
    token.text += quote;
    do {
        if (!readQuotedPart(lexer, token, quote))
            return false;
    } while (findContinuation(lexer, quote));
    token.text += quote;
    token.subtype = static_cast<int>(token.text.size());
    return true;
}

// Keeps a single character: 'ab' warns and gives 'a'. The position must be at the opening quote.
bool Lex_ReadLiteral(lexer_t& lexer, scriptToken_t& token)
{
    lexer.position.offset += !Lex_AtEnd(lexer);
    if (Lex_AtEnd(lexer)) {
        Lex_Error(lexer, "end of file before trailing '");
        return false;
    }
    char c = lexer.text[lexer.position.offset++];
    if (c == '\\')
        c = Lex_ReadEscape(lexer);

    if (*here(lexer) != '\'')
        Lex_Warning(lexer, "too many characters in literal, ignored");
    // The rest is skipped up to the closing quote, or else to the newline, which is left unread so
    // that its line is still counted. With neither, this is the end of the text.
    lexer.position.offset = std::min(lexer.text.find_first_of("'\n", lexer.position.offset), lexer.text.size());
    lexer.position.offset += *here(lexer) == '\'';
    token = {.text = {'\'', c, '\''}, .type = TOK_LITERAL, .subtype = 3, .line = lexer.position.line};
    return true;
}

// Builds on the zero from beginToken. 0x1F gives 1 * 16 + 15 = 31; a number with too many digits
// wraps instead of failing.
static void setIntegerValue(scriptToken_t& token, std::string_view digits, unsigned base)
{
    for (const char digit : digits)
        token.intvalue = token.intvalue * base + digitValue(digit);
    token.floatvalue = token.intvalue;
}

// In 12.5 the digits before the point give 12, then 5 / 10 is added and the divisor becomes 100;
// the integer is 12. A second point ends the reading: 1.2.3 is worth 1.2.
static void setFloatValue(scriptToken_t& token)
{
    double divisor = 0; // of the next digit, once the point is passed
    for (const char c : token.text) {
        if (c == '.' && divisor != 0)
            return; // the integer stays 0
        if (c == '.') {
            divisor = 10;
        } else if (divisor == 0) {
            token.floatvalue = token.floatvalue * 10 + (c - '0');
        } else {
            token.floatvalue += (c - '0') / divisor;
            divisor *= 10;
        }
    }
    token.intvalue = Tok_WholePart(token.floatvalue);
}

static bool readPrefixedNumber(lexer_t& lexer, scriptToken_t& token, bool isHex)
{
    constexpr size_t PREFIX_LENGTH = 2;
    const unsigned base = isHex ? 16 : 2;
    token.text.append(here(lexer), PREFIX_LENGTH);
    lexer.position.offset += PREFIX_LENGTH;
    if (!takeWhile(lexer, token, MAX_TOKEN, [=](char c) { return digitValue(c) < base; })) {
        Lex_Error(lexer,
                  isHex ? "hexadecimal number longer than MAX_TOKEN = %d" : "binary number longer than MAX_TOKEN = %d",
                  MAX_TOKEN);
        return false;
    }
    token.subtype = (isHex ? NUM_HEX : NUM_BINARY) | NUM_INTEGER;
    setIntegerValue(token, std::string_view(token.text).substr(PREFIX_LENGTH), base);
    return true;
}

static bool readPlainNumber(lexer_t& lexer, scriptToken_t& token)
{
    if (!takeWhile(lexer, token, MAX_TOKEN - 1, [](char c) { return VK_isdigit(c) || c == '.'; })) {
        Lex_Error(lexer, "number longer than MAX_TOKEN = %d", MAX_TOKEN);
        return false;
    }
    // A leading 0 means octal unless there is an 8 or 9: 017 is 15, but 019 is 19. The base
    // matters only without a point; 0.5 is read as decimal by setFloatValue.
    const bool isOctal = token.text[0] == '0' && token.text.find_first_of("89") == std::string::npos;
    const bool isFloat = token.text.find('.') != std::string::npos;
    token.subtype = (isOctal ? NUM_OCTAL : NUM_DECIMAL) | (isFloat ? NUM_FLOAT : NUM_INTEGER);
    if (isFloat)
        setFloatValue(token);
    else
        setIntegerValue(token, token.text, isOctal ? 8 : 10);
    return true;
}

static bool Lex_ReadNumber(lexer_t& lexer, scriptToken_t& token)
{
    token.type = TOK_NUMBER;
    const char prefix = here(lexer)[0] == '0' ? VK_tolower(here(lexer)[1]) : '\0';
    const bool hasPrefix = prefix == 'x' || prefix == 'b';
    if (!(hasPrefix ? readPrefixedNumber(lexer, token, prefix == 'x') : readPlainNumber(lexer, token)))
        return false;

    // Each suffix counts once, in either order, and isn't added to the text. A "u" behind a float,
    // as in 1.5u, is left for the next token.
    for (;; lexer.position.offset++) {
        const char suffix = VK_tolower(*here(lexer));
        if (suffix == 'l' && !(token.subtype & NUM_LONG))
            token.subtype |= NUM_LONG;
        else if (suffix == 'u' && !(token.subtype & (NUM_UNSIGNED | NUM_FLOAT)))
            token.subtype |= NUM_UNSIGNED;
        else
            return true;
    }
}

// The type stays TOK_NONE, as beginToken left it.
static bool readPrimitive(lexer_t& lexer, scriptToken_t& token)
{
    // A semicolon is a token of its own, or the reader would never get past it.
    if (*here(lexer) == ';')
        token.text += lexer.text[lexer.position.offset++];
    else if (!takeWhile(lexer, token, MAX_TOKEN, [](char c) { return !VK_isblank(c) && c != ';'; })) {
        Lex_Error(lexer, "primitive token longer than MAX_TOKEN = %d", MAX_TOKEN);
        return false;
    }
    return true;
}

static bool readName(lexer_t& lexer, scriptToken_t& token)
{
    token.type = TOK_NAME;
    if (!takeWhile(lexer, token, MAX_TOKEN, [](char c) { return isNameCharacter(c); })) {
        Lex_Error(lexer, "name longer than MAX_TOKEN = %d", MAX_TOKEN);
        return false;
    }
    token.subtype = static_cast<int>(token.text.size());
    return true;
}

static bool readPunctuation(lexer_t& lexer, scriptToken_t& token)
{
    const punctRow_t* const row = lexer.punctuation->match(std::string_view(lexer.text).substr(lexer.position.offset));
    if (!row) {
        Lex_Error(lexer, "can't read token");
        return false;
    }
    token.text += row->text;
    token.type = TOK_PUNCTUATION;
    token.subtype = row->number;
    lexer.position.offset += row->text.size();
    return true;
}

// Keeps the text's storage, so that a reader's loop allocates nothing.
static void beginToken(lexer_t& lexer, scriptToken_t& token)
{
    // Runs between skipping the blanks and reading the token, because it measures from
    // beforeToken, saved ahead of the skipping, to the present position. The line is therefore
    // that of the token's first character, even if quoted parts continue on later lines.
    lexer.blankStart = lexer.beforeToken.offset;
    lexer.blankEnd = lexer.position.offset;
    token.text.clear();
    token.type = TOK_NONE;
    token.subtype = 0;
    token.intvalue = 0;
    token.floatvalue = 0;
    token.line = lexer.position.line;
    token.linesCrossed = lexer.position.line - lexer.beforeToken.line;
    token.followsBlank = lexer.blankStart != lexer.blankEnd;
}

bool Lex_ReadToken(lexer_t& lexer, scriptToken_t& token)
{
    if (lexer.pending) {
        token = std::move(*lexer.pending);
        lexer.pending.reset();
        return true;
    }

    lexer.beforeToken = lexer.position;
    skipBlanksAndComments(lexer);
    beginToken(lexer, token);

    const char* const first = here(lexer);
    if (*first == '\0')
        return false;
    if (*first == '"' || *first == '\'')
        return Lex_ReadQuoted(lexer, token, *first);
    // Numbers are tried before names, as digits are name characters too, and a "." needs a digit
    // behind it to begin one. Quoted text and numbers are read the same way with LEXF_PRIMITIVE.
    if (VK_isdigit(*first) || (*first == '.' && VK_isdigit(first[1])))
        return Lex_ReadNumber(lexer, token);
    if (lexer.flags & LEXF_PRIMITIVE)
        return readPrimitive(lexer, token);
    return isNameCharacter(*first) ? readName(lexer, token) : readPunctuation(lexer, token);
}
