#include "platform/linux/linux_layer.h"
#include "platform/process.h"

#include <span>
#include <string>

// The shell has taken the quotes off; they go back around each word that the engine would split. A word that begins
// with '+' begins a command, and may hold its arguments too.
static std::string joinArguments(std::span<char*> words)
{
    std::string line;
    for (const std::string_view word : words) {
        const bool splits = word.empty() || word.find_first_of(" \t+;") != word.npos || word.find("//") != word.npos;
        const std::string_view quote = splits && !word.starts_with('+') && word.find('"') == word.npos ? "\"" : "";
        line.append(line.empty() ? "" : " ").append(quote).append(word).append(quote);
    }
    return line;
}

int main(int argc, char** argv)
{
    Sys_PrepareProcess();
    Sys_RunProgram(joinArguments({argv + (argc > 0), argv + argc}));
}
