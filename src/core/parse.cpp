/*
 * Splits script text into tokens, and compresses such text in place by dropping comments and
 * squeezing blanks. Both halves share one parser state: the script name and line count, which
 * warnings print, and a single token buffer, which each read overwrites. COM_StartParse sets the
 * name and restarts the count, so it belongs before the reading of a new script. The readers move
 * the caller's cursor forward and leave the text unchanged, whereas the compressor writes over it.
 */
#include "core/parse.h"

#include "core/limits.h"
#include "core/print.h"
#include "core/text.h"

#include <algorithm>
#include <cstring>

constexpr size_t MAX_WORD_LENGTH = MAX_TOKEN_CHARS - 1;
constexpr size_t MAX_QUOTED_LENGTH = MAX_TOKEN_CHARS - 2;

static struct {
    char scriptName[MAX_STRING_CHARS];
    int line;
    char token[MAX_TOKEN_CHARS];
} parser;

void COM_StartParse(std::string_view scriptName)
{
    VK_strncpyz(parser.scriptName, scriptName);
    // Line feeds passed are what is counted, so a warning on the first line reports 0.
    parser.line = 0;
}

int COM_ParseLineNumber()
{
    return parser.line;
}

void COM_ParseWarning(const char* format, ...)
{
    char message[MAX_PRINT_CHARS];
    va_list arguments;
    va_start(arguments, format);
    VK_vsnprintf(message, format, arguments);
    va_end(arguments);
    Com_Print("WARNING: %s, line %d: %s\n", parser.scriptName, parser.line, message);
}

static bool startsWith(const char* text, const char (&marker)[3])
{
    // The second character is read only when the first matches, so a text that ends here is not
    // overrun.
    return text[0] == marker[0] && text[1] == marker[1];
}

// Of the comment that the text begins with; to the end of the text when it is never closed.
static size_t blockCommentLength(const char* text)
{
    size_t length = 2;
    while (text[length] && !startsWith(text + length, "*/"))
        length++;
    return text[length] ? length + 2 : length;
}

// False when the text, or a line that may not be left, ends first.
static bool skipToToken(const char*& cursor, bool allowLineBreaks)
{
    while (*cursor) {
        if (startsWith(cursor, "//")) {
            // Stops on the line feed rather than behind it, so that the branch below counts it and
            // applies allowLineBreaks.
            cursor += std::strcspn(cursor, "\n");
        } else if (startsWith(cursor, "/*")) {
            cursor += blockCommentLength(cursor);
        } else if (!VK_isblank(*cursor)) {
            return true;
        } else if (*cursor++ == '\n') {
            // The line feed is already taken when this returns false, so the next read starts on
            // the following line.
            parser.line++;
            if (!allowLineBreaks)
                return false;
        }
    }
    return false;
}

static void warnOfLongToken()
{
    COM_ParseWarning("Token exceeded %d chars, truncated.", static_cast<int>(MAX_QUOTED_LENGTH));
}

// Both continue a token that has the given length, and return its new one.
static size_t readQuoted(const char*& cursor, size_t length)
{
    for (cursor++; *cursor;) {
        const char c = *cursor++;
        if (c == '"')
            break;
        if (length == MAX_QUOTED_LENGTH) {
            warnOfLongToken();
            break;
        }
        parser.token[length++] = c;
    }
    return length;
}

static size_t readWord(const char*& cursor, size_t length)
{
    // There is no separate test for the end of the text: the terminator has to count as a blank.
    while (!VK_isblank(*cursor)) {
        if (length == MAX_WORD_LENGTH) {
            warnOfLongToken();
            break;
        }
        parser.token[length++] = *cursor++;
    }
    return length;
}

// Gives an empty token for a null cursor, at the end of the text, and at a line end that may not
// be crossed. An empty quoted string looks the same to the caller.
const char* COM_ReadToken(const char*& cursor, bool allowLineBreaks)
{
    size_t length = 0;
    if (cursor && skipToToken(cursor, allowLineBreaks)) {
        // A slash that opens no comment is taken on its own, and the rest continues the token:
        // /"abc" gives /abc.
        if (*cursor == '/')
            parser.token[length++] = *cursor++;
        length = *cursor == '"' ? readQuoted(cursor, length) : readWord(cursor, length);
    }
    parser.token[length] = '\0';
    return parser.token;
}

const char* COM_NextToken(const char*& cursor)
{
    return COM_ReadToken(cursor, true);
}

void COM_SkipLine(const char*& cursor)
{
    cursor += std::strcspn(cursor, "\n");
    // At the end of the text the cursor stays on the terminator. Unlike COM_ReadToken, this needs
    // a cursor that is not null.
    if (*cursor) {
        cursor++;
        parser.line++;
    }
}

namespace {

// Works in place: the output never runs ahead of the input, so whatever it adds needs room that was saved earlier.
struct compressor_t {
    // Must stay the first member, since the defaults of the two pointers below read it.
    char* const start;
    char* in = start;
    char* out = start;
    char* firstBrace = nullptr;
    int depth = 0;

    bool hasRoom() const { return out < in; }
    bool endsInBlank() const { return out > start && VK_isblank(out[-1]); }

    // Squeezes a run of blanks into one, in which a line feed wins over spaces: a, two spaces, a
    // line feed and b become a, a line feed and b.
    void putBlank(bool lineFeed)
    {
        if (!endsInBlank())
            *out++ = ' ';
        if (lineFeed)
            out[-1] = '\n';
    }

    void takeBlank()
    {
        const bool lineFeed = *in++ == '\n';
        parser.line += lineFeed;
        putBlank(lineFeed);
    }

    void takeQuoted()
    {
        // Copies the opening quote before testing, or it would be taken for the closing one.
        do
            *out++ = *in++;
        while (*in && *in != '"');
        if (*in)
            in++;
        // An unclosed string gets its quote only if earlier savings left room; otherwise the write
        // would destroy the terminator that run is about to test.
        if (hasRoom())
            *out++ = '"';
    }

    void takeLineComment()
    {
        in += std::strcspn(in, "\n");
        if (*in)
            in++;
        parser.line++;
        putBlank(true);
    }

    void takeBlockComment()
    {
        char* const end = in + blockCommentLength(in);
        parser.line += static_cast<int>(std::count(in, end, '\n'));
        in = end;
    }

    void takeBrace()
    {
        // Blanks around braces are added only where bytes were saved: "a{b}" stays as it is, while
        // "a  {b}" becomes "a { b}".
        if (out > start && hasRoom())
            putBlank(false);
        const char brace = *in++;
        if (brace == '{' && !firstBrace)
            firstBrace = out;
        depth += brace == '{' ? 1 : -1;
        *out++ = brace;
        if (hasRoom())
            putBlank(false);
    }

    // Returns the compressed length.
    int run(bool stopAfterBlock)
    {
        while (*in) {
            if (VK_isblank(*in)) {
                takeBlank();
            } else if (*in == '"') {
                takeQuoted();
            } else if (startsWith(in, "//")) {
                takeLineComment();
            } else if (startsWith(in, "/*")) {
                takeBlockComment();
            } else if (*in == '{' || *in == '}') {
                takeBrace();
                // Also stops at a closing brace that nothing opened, where the depth falls to -1.
                if (stopAfterBlock && depth <= 0)
                    break;
            } else {
                *out++ = *in++;
            }
        }
        if (depth != 0)
            COM_ParseWarning("Unmatched braces in shader text");
        if (endsInBlank())
            out--;
        return static_cast<int>(out - start);
    }
};

} // namespace

int COM_Compress(char* text)
{
    if (!text)
        return -1;
    const int length = compressor_t{text}.run(false);
    text[length] = '\0';
    return length;
}

// Compresses one block and moves the cursor behind its closing brace. No terminator is written, as
// the text after the block is still to be read; the returned views point into the caller's buffer.
compressedBlock_t COM_CompressBlock(char*& cursor)
{
    if (!cursor)
        return {.length = -1};

    compressor_t compressor{cursor};
    const int length = compressor.run(true);
    cursor = compressor.in;

    // Without an opening brace the body is empty and all the text counts as the name.
    char* const bodyStart = compressor.firstBrace ? compressor.firstBrace : compressor.out;
    std::string_view name(compressor.start, bodyStart);
    // Runs are already squeezed, so removing one blank at each side is enough.
    if (!name.empty() && VK_isblank(name.front()))
        name.remove_prefix(1);
    if (!name.empty() && VK_isblank(name.back()))
        name.remove_suffix(1);
    return {name, {bodyStart, compressor.out}, length};
}
