// The punctuation marks that a lexer knows, arranged for finding the longest one that starts at a character.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

struct punctRow_t {
    std::string_view text;
    int number;
};

// The rows of each first character form a chain, longest first. Links count rows from 1; 0 ends a chain.
struct punctTable_t {
    std::span<const punctRow_t> rows;
    std::array<uint8_t, 256> heads, next;

    // The longest mark that the text begins with, or null.
    constexpr const punctRow_t* match(std::string_view text) const
    {
        for (size_t link = heads[static_cast<uint8_t>(text[0])]; link; link = next[link]) {
            if (text.starts_with(rows[link - 1].text))
                return &rows[link - 1];
        }
        return nullptr;
    }
};

// At most 255 rows, none empty, which outlive the table.
constexpr punctTable_t Lex_BuildPunctChains(std::span<const punctRow_t> rows)
{
    punctTable_t table = {rows, {}, {}};
    for (size_t i = 0; i < rows.size(); i++) {
        uint8_t* link = &table.heads[static_cast<uint8_t>(rows[i].text[0])];
        while (*link && rows[*link - 1].text.size() >= rows[i].text.size())
            link = &table.next[*link];
        table.next[i + 1] = *link;
        *link = static_cast<uint8_t>(i + 1);
    }
    return table;
}

// The marks of punctuation_t.
extern const punctTable_t lex_defaultPunctuation;
