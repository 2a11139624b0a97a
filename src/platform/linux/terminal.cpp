// The terminal as the system console: prints go to standard output, and lines from standard input run as commands.
#include "core/limits.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/linux/linux_layer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <unistd.h>
#include <utility>

// A signal that comes this long after one that was not obeyed ends the process at once.
constexpr uint32_t PATIENCE_MSEC = 1000;

static std::atomic<bool> quitSignalled;
static std::atomic<uint32_t> signalTime;

static struct {
    std::string unread;
    bool ended;
} input;

static void onQuitSignal(int number)
{
    const uint32_t now = Sys_ReadTimer();
    if (!quitSignalled.exchange(true)) {
        signalTime = now;
    } else if (now - signalTime > PATIENCE_MSEC) {
        std::signal(number, SIG_DFL);
        std::raise(number);
    }
}

void Sys_OpenTerminal()
{
    std::signal(SIGINT, onQuitSignal);
    std::signal(SIGTERM, onQuitSignal);
    // Neither a closed pipe nor running in the shell's background is a reason to stop.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTTIN, SIG_IGN);
}

static void readWaitingInput()
{
    pollfd waiting{STDIN_FILENO, POLLIN};
    if (input.ended || poll(&waiting, 1, 0) <= 0)
        return;

    char chars[MAX_STRING_CHARS];
    const ssize_t count = read(STDIN_FILENO, chars, sizeof(chars));
    if (count > 0) {
        // The rest of a line this long would be cut anyway.
        const std::string_view text(chars, count);
        if (input.unread.size() < MAX_STRING_CHARS || text.find('\n') != text.npos)
            input.unread += text;
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EIO)) {
        input.ended = true;
        if (!input.unread.empty())
            input.unread += '\n';
    }
}

// At most once a millisecond: a long script in a pipe must not flood the command buffer, and a burst of datagrams,
// which runs the pump once for each, should not pay for a look at the terminal every time.
void Sys_PollTerminal()
{
    static uint32_t lastLook;
    const uint32_t now = Sys_ReadTimer();
    if (std::exchange(lastLook, now) == now)
        return;
    if (input.unread.find('\n') == std::string::npos)
        readWaitingInput();

    const size_t end = input.unread.find('\n');
    if (end == std::string::npos)
        return;
    Sys_AddTypedLine(std::string_view(input.unread).substr(0, end));
    input.unread.erase(0, end + 1);
}

// Obeyed between frames, since a "quit" queued behind a long "wait" would come too late.
bool Sys_QuitRequested()
{
    return quitSignalled;
}

static void writeText(const char* text, FILE* stream)
{
    static char buffer[CONVERTED_TEXT_SIZE];
    std::fputs(Sys_ConvertConsoleText(text, "\n", buffer).data(), stream);
    std::fflush(stream);
}

void Sys_WriteConsole(const char* text)
{
    writeText(text, stdout);
}

void Sys_ShowFatalError(const char* text)
{
    writeText(text, stderr);
    writeText("\n", stderr);
}

// A terminal is always there, is never hidden, and keeps an error's text after the program has gone.
bool Sys_ConsoleExists()
{
    return true;
}

void Sys_SetConsoleVisibility(int) {}

void Sys_AwaitDismissal() {}
