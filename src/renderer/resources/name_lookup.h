// Finding things by name in tables of keywords.
#pragma once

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
