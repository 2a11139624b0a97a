// The blocks of all script files, kept compressed until a shader of their name is asked for.
#pragma once

#include <string_view>

struct shaderTextCounts_t {
    int files, blocks;
};

// Forgets the earlier blocks.
shaderTextCounts_t R_LoadShaderFiles();

// The block from its opening brace; null when there is none.
const char* R_FindShaderText(std::string_view name);

// The size is a power of two.
size_t R_ShaderNameHash(std::string_view name, size_t tableSize);
