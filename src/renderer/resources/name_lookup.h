// Finding things by name: tables of keywords, and the sum behind the registries' hashes.
#pragma once

#include "core/path.h"
#include "core/text.h"

#include <optional>

template <typename T>
struct namedValue_t {
    const char* name;
    T value;
};

// Ignores letter case.
template <typename T, size_t Count>
std::optional<T> R_ValueNamed(const namedValue_t<T> (&table)[Count], std::string_view name)
{
    for (const namedValue_t<T>& row : table) {
        if (VK_EqualNoCase(row.name, name))
            return row.value;
    }
    return std::nullopt;
}

// Blind to letter case, the kind of slash and the extension.
inline int32_t R_NameSum(std::string_view name)
{
    uint32_t sum = 0;
    uint32_t weight = 119;
    for (const char c : COM_DropExtension(name))
        sum += static_cast<uint32_t>(c == '\\' ? '/' : VK_tolower(c)) * weight++;
    return static_cast<int32_t>(sum);
}
