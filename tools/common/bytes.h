// The byte strings that the writers produce, and whole-file input and output.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

using bytes_t = std::vector<uint8_t>;

// A count or an offset as the files store it.
template <typename List>
int32_t countOf(const List& list)
{
    return static_cast<int32_t>(list.size());
}

inline bytes_t toBytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

inline void appendBytes(bytes_t& out, std::span<const uint8_t> bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Overwrites the bytes at an offset with a number or a fixed record.
template <typename T>
void patchRecord(bytes_t& out, size_t offset, const T& record)
{
    static_assert(std::is_trivially_copyable_v<T>);
    (void)out.at(offset + sizeof record - 1);
    std::memcpy(out.data() + offset, &record, sizeof record);
}

template <typename T>
void appendRecord(bytes_t& out, const T& record)
{
    out.resize(out.size() + sizeof record);
    patchRecord(out, out.size() - sizeof record, record);
}

// Both throw std::runtime_error on failure. Saving creates the directories above the file.
bytes_t loadFile(const std::filesystem::path& path);
void saveFile(const std::filesystem::path& path, std::span<const uint8_t> contents);
