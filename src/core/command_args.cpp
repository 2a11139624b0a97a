// The command tokenizer and the arguments that it leaves for the handlers.
#include "core/command.h"

#include "core/limits.h"
#include "core/text.h"

#include <algorithm>

namespace {

struct cmdArgs_t {
    int argc;
    const char* argv[MAX_COMMAND_ARGS];
    char tokenText[BIG_STRING_CHARS + MAX_COMMAND_ARGS]; // a whole line, and a terminator for each argument
    char lineText[BIG_STRING_CHARS];
};

} // namespace

static cmdArgs_t args;

// Skips white space and comments; false when nothing else is left.
static bool skipToArgument(std::string_view& text)
{
    while (!text.empty() && !text.starts_with("//")) {
        if (text.starts_with("/*")) {
            const size_t close = text.find("*/", 2);
            if (close == text.npos)
                return false;
            text.remove_prefix(close + 2);
        } else if (VK_isblank(text[0])) {
            text.remove_prefix(1);
        } else {
            return true;
        }
    }
    return false;
}

static bool endsWord(std::string_view rest)
{
    return rest.empty() || VK_isblank(rest[0]) || rest[0] == '"' || rest.starts_with("//") || rest.starts_with("/*");
}

static std::string_view takeArgument(std::string_view& text)
{
    if (text[0] == '"') {
        const std::string_view quoted = text.substr(1, std::min(text.find('"', 1), text.size()) - 1);
        text.remove_prefix(std::min(quoted.size() + 2, text.size()));
        return quoted;
    }
    size_t length = 1;
    while (!endsWord(text.substr(length)))
        length++;
    const std::string_view word = text.substr(0, length);
    text.remove_prefix(length);
    return word;
}

// Copies what fits with a terminator and returns the room that is left. The room is not empty.
static std::span<char> store(std::span<char> room, std::string_view text)
{
    const size_t size = std::min(text.size() + 1, room.size());
    VK_strncpyz(room.first(size), text);
    return room.subspan(size);
}

void Cmd_ParseArgs(const char* text)
{
    args.argc = 0;
    if (!text)
        return;

    // Read from the copy when it is whole, since the text may be one of the arguments that are being replaced.
    std::string_view rest = text;
    if (!store(args.lineText, rest).empty())
        rest = {args.lineText, rest.size()};

    std::span<char> room = args.tokenText;
    while (args.argc < MAX_COMMAND_ARGS && !room.empty() && skipToArgument(rest)) {
        args.argv[args.argc++] = room.data();
        room = store(room, takeArgument(rest));
    }
}

int Cmd_ArgCount()
{
    return args.argc;
}

const char* Cmd_Arg(int index)
{
    return index >= 0 && index < args.argc ? args.argv[index] : "";
}

void Cmd_CopyArg(int index, std::span<char> dest)
{
    VK_strncpyz(dest, Cmd_Arg(index));
}

const char* Cmd_LineText()
{
    return args.lineText;
}

static const char* join(std::span<char> dest, int first)
{
    dest[0] = '\0';
    std::span<char> room = dest;
    for (int i = first; i < args.argc && !room.empty(); i++) {
        if (i > first)
            dest[dest.size() - room.size() - 1] = ' ';
        room = store(room, args.argv[i]);
    }
    return dest.data();
}

const char* Cmd_JoinArgs()
{
    static char joined[BIG_STRING_CHARS];
    return join(joined, 1);
}

const char* Cmd_JoinArgsFrom(int first)
{
    static char joined[BIG_STRING_CHARS];
    return join(joined, std::max(first, 0));
}

void Cmd_CopyJoinedArgs(std::span<char> dest)
{
    VK_strncpyz(dest, Cmd_JoinArgs());
}
