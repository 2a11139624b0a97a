// The one reader of outside bytes: bounds-checked, little-endian and indifferent to alignment.
// A read that does not fit gives zeros and marks the reader failed, so a loader can check once after a run of reads.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

static_assert(std::endian::native == std::endian::little, "files and packets are copied into records as they lie");

using byteSpan_t = std::span<const uint8_t>;

template <typename T>
concept fixedRecord = std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>;

template <fixedRecord T>
byteSpan_t Bytes_Of(const T& record)
{
    return {reinterpret_cast<const uint8_t*>(&record), sizeof record};
}

// The part of the bytes that an untrusted offset and length name; none unless it lies wholly inside.
constexpr std::optional<byteSpan_t> Bytes_Slice(byteSpan_t bytes, int64_t offset, int64_t length)
{
    const auto size = static_cast<int64_t>(bytes.size());
    if (offset < 0 || length < 0 || offset > size || length > size - offset)
        return std::nullopt;
    return bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
}

class byteReader_t {
public:
    explicit byteReader_t(byteSpan_t bytes) : source(bytes) {}

    bool failed() const { return hasFailed; }
    size_t position() const { return cursor; }
    size_t remaining() const { return source.size() - cursor; }

    byteReader_t& seek(int64_t offset)
    {
        if (Bytes_Slice(source, offset, 0))
            cursor = static_cast<size_t>(offset);
        else
            fail();
        return *this;
    }

    // Empty on failure.
    byteSpan_t readBytes(int64_t length)
    {
        const auto bytes = Bytes_Slice(source, static_cast<int64_t>(cursor), length);
        if (!bytes) {
            fail();
            return {};
        }
        cursor += bytes->size();
        return *bytes;
    }

    void skip(int64_t length) { readBytes(length); }

    template <fixedRecord T>
    T read()
    {
        T record{};
        if (const byteSpan_t bytes = readBytes(sizeof record); !bytes.empty())
            std::memcpy(&record, bytes.data(), sizeof record);
        return record;
    }

    // Empty on failure; the count is checked before anything is allocated.
    template <fixedRecord T>
    std::vector<T> readArray(int64_t count)
    {
        const byteSpan_t bytes = readBytes(count >= 0 && count <= INT32_MAX ? count * int64_t{sizeof(T)} : -1);
        std::vector<T> records(bytes.size() / sizeof(T));
        if (!bytes.empty())
            std::memcpy(records.data(), bytes.data(), bytes.size());
        return records;
    }

private:
    void fail()
    {
        hasFailed = true;
        cursor = source.size();
    }

    byteSpan_t source;
    size_t cursor = 0;
    bool hasFailed = false;
};
