// A child process with a pipe to its input and its two outputs in files. It is killed with its owner.
#pragma once

#include "tests/support/scratch.h"

#include <chrono>
#include <functional>
#include <optional>

using words_t = std::vector<std::string>;

// Long, because the machine may be busy: a passing test never waits it out.
constexpr std::chrono::seconds PATIENCE{90};

// Polls until the condition holds; false when patience runs out first.
bool eventually(const std::function<bool()>& condition);

class process_t {
public:
    // The environment's entries are NAME=value, added to this process's own.
    explicit process_t(const words_t& command, const words_t& environment = {});
    ~process_t();

    void type(std::string_view text) const;
    void closeInput();
    void signal(int number) const;

    bool running();
    // Waits for the end: the exit code, 128 and the number of a killing signal, or -1 when it does not end.
    int exitCode();

    std::string output() const { return scratch.fileText("output"); }
    std::string errors() const { return scratch.fileText("errors"); }
    int id() const { return pid; }

private:
    scratchDirectory_t scratch;
    int pid = -1;
    int input = -1;
    std::optional<int> ended;
};
