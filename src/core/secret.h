// Keeps passwords out of listings and logs.
#pragma once

#include "core/pattern.h"

constexpr char MASKED_SECRET[] = "********";

// A name that holds this, in any case, names a secret.
constexpr std::string_view SECRET_NAME_WORD = "password";

// Whether a cvar or an info key holds a password.
inline bool Com_IsSecretName(std::string_view name)
{
    return Com_FindText(name, SECRET_NAME_WORD, false) != std::string_view::npos;
}

// What may be shown of a named value.
inline const char* Com_ShownValue(std::string_view name, const char* value)
{
    return *value && Com_IsSecretName(name) ? MASKED_SECRET : value;
}
