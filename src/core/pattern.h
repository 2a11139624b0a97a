// Searching and wildcard matching: '*', '?' and sets such as [a-f].
// A pattern matches every name that begins with what it describes, and '*' takes the first fit.
#pragma once

#include <string_view>

// Where the part first occurs, or std::string_view::npos.
size_t Com_FindText(std::string_view text, std::string_view part, bool caseSensitive);

bool Com_MatchPattern(std::string_view pattern, std::string_view name, bool caseSensitive);

// Looks at 63 characters of each and takes ':' and '\' for '/'.
bool Com_MatchPathPattern(std::string_view pattern, std::string_view name, bool caseSensitive);
