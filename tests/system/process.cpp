/*
 * Starts a command as a child of the test and follows it to its end. The constructor makes the
 * pipe and forks, and becomeChild() turns the copy into the command. running() collects the
 * child's status and keeps it in ended, which exitCode(), signal() and the destructor then go by.
 * eventually() does the waiting.
 */
#include "tests/system/process.h"

#include <csignal>
#include <stdexcept>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

[[noreturn]] static void becomeChild(words_t command, words_t environment, int input,
                                     const std::filesystem::path& files)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL); // even a crashed test leaves nothing behind
    // An ignored signal stays ignored across exec, and the constructor ignores this one.
    std::signal(SIGPIPE, SIG_DFL);
    // A copy made by dup2() survives exec, while the descriptors opened with O_CLOEXEC close
    // there.
    dup2(input, STDIN_FILENO);
    dup2(open((files / "output").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600), STDOUT_FILENO);
    dup2(open((files / "errors").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600), STDERR_FILENO);
    // putenv() keeps the pointer itself, which holds because this function never returns.
    for (std::string& entry : environment)
        putenv(entry.data());

    std::vector<char*> arguments;
    for (std::string& word : command)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    std::perror(arguments[0]);
    // Leaves without running the exit handlers that were copied from the test.
    _exit(127);
}

process_t::process_t(const words_t& command, const words_t& environment)
{
    // Writing to a child that has ended then fails in type() instead of killing the test.
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    // Close-on-exec keeps later children from holding this pipe open, which would hide the end of
    // input from its reader.
    if (pipe2(ends, O_CLOEXEC) != 0 || (pid = fork()) < 0)
        throw std::runtime_error("cannot start " + command[0]);
    if (pid == 0)
        becomeChild(command, environment, ends[0], scratch.path());
    close(ends[0]);
    input = ends[1];
}

process_t::~process_t()
{
    closeInput();
    if (running()) {
        signal(SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

void process_t::type(std::string_view text) const
{
    if (write(input, text.data(), text.size()) != std::ssize(text))
        throw std::runtime_error("the process no longer reads its input");
}

void process_t::closeInput()
{
    if (input >= 0)
        close(std::exchange(input, -1));
}

void process_t::signal(int number) const
{
    // Once the status is collected, the number may belong to another process.
    if (!ended)
        kill(pid, number);
}

bool process_t::running()
{
    // An exit with 3 gives 3, and a death by SIGKILL, signal 9, gives 137.
    if (int status = 0; !ended && waitpid(pid, &status, WNOHANG) == pid)
        ended = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return !ended;
}

int process_t::exitCode()
{
    return eventually([this] { return !running(); }) ? *ended : -1;
}
