/*
 * Keeps a test's files in a directory of its own, which the constructor creates and the destructor
 * deletes.
 */
#include "tests/support/scratch.h"

#include <chrono>

scratchDirectory_t::scratchDirectory_t()
{
    // The clock only picks a starting number. create_directory returns false for a name that is
    // taken, so the loop moves on to the next number until it has made a directory itself.
    auto number = std::chrono::steady_clock::now().time_since_epoch().count() % 1'000'000'000;
    do
        directory = std::filesystem::temp_directory_path() / ("brakk-" + std::to_string(number++));
    while (!std::filesystem::create_directory(directory));
}

scratchDirectory_t::~scratchDirectory_t()
{
    std::error_code ignored; // Windows keeps files that the engine still has open
    std::filesystem::remove_all(directory, ignored);
}

void scratchDirectory_t::putFile(const std::filesystem::path& name, std::span<const uint8_t> contents) const
{
    saveFile(directory / name, contents);
}

void scratchDirectory_t::putFile(const std::filesystem::path& name, std::string_view text) const
{
    putFile(name, toBytes(text));
}

std::string scratchDirectory_t::fileText(const std::filesystem::path& name) const
{
    if (!std::filesystem::exists(directory / name))
        return {};
    const bytes_t contents = loadFile(directory / name);
    return {contents.begin(), contents.end()};
}
