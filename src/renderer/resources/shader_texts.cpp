/*
 * Gathers the blocks of the script files into a table of hashed chains, so that a shader's text
 * can be found by its name. R_LoadShaderFiles empties the table, walks the files from last to
 * first and links a hunk copy of each accepted block into the table. R_FindShaderText reads that
 * same table, so it finds nothing until a load has filled it.
 */
#include "renderer/resources/shader_texts.h"

#include "core/parse.h"
#include "core/path.h"
#include "core/print.h"
#include "renderer/imports.h"
#include "renderer/resources/name_lookup.h"

constexpr size_t SHADER_TEXT_HASH_SIZE = 4096;
constexpr size_t SCRIPT_NAME_LIMIT = 127;

namespace {

// Both texts lie behind the record, in the same block.
struct shaderText_t {
    shaderText_t* next;
    const char* name;
    const char* body;
};

} // namespace

static std::array<shaderText_t*, SHADER_TEXT_HASH_SIZE> shaderTextHash;

size_t R_ShaderNameHash(std::string_view name, size_t tableSize)
{
    const int32_t sum = COM_NameSum(name);
    // The mask also brings a negative sum into range. A sum of 5000 gives 5000 ^ 4 ^ 0 = 5004, and
    // with 4096 chains the result is 908.
    return static_cast<size_t>(sum ^ sum >> 10 ^ sum >> 20) & (tableSize - 1);
}

const char* R_FindShaderText(std::string_view name)
{
    for (const shaderText_t* text = shaderTextHash[R_ShaderNameHash(name, SHADER_TEXT_HASH_SIZE)]; text;
         text = text->next) {
        if (VK_EqualNoCase(text->name, name))
            return text->body;
    }
    return nullptr;
}

// At the head of its chain, where it hides an older block of the same name.
static void enterBlock(const compressedBlock_t& block)
{
    // The copies below write no terminators, so the two extra bytes must come zeroed from the
    // hunk. With a 24-byte record, a name of 4 and a body of 10, the name starts at 24, the body
    // at 29, and the block takes 40 bytes.
    char* const memory = R_HunkArray<char>(sizeof(shaderText_t) + block.name.size() + block.body.size() + 2).data();
    char* const name = memory + sizeof(shaderText_t);
    char* const body = std::ranges::copy(block.name, name).out + 1;
    std::ranges::copy(block.body, body);

    shaderText_t*& head = shaderTextHash[R_ShaderNameHash(block.name, SHADER_TEXT_HASH_SIZE)];
    head = new (memory) shaderText_t{head, name, body};
}

// Only the first block that a file enters may replace a known one. Returns the number entered.
static int R_AddShaderTexts(char* cursor)
{
    int entered = 0;
    while (*cursor) {
        const compressedBlock_t block = COM_CompressBlock(cursor);
        if (block.name.empty() || block.body.empty())
            continue;
        // The longest name accepted has 126 characters. A longer one is reported and skipped
        // without counting as entered.
        if (block.name.size() >= SCRIPT_NAME_LIMIT) {
            Com_Print("Warning: Shader name too long '%s'...\n",
                      fixedText_t<SCRIPT_NAME_LIMIT + 1>(block.name).c_str());
        } else if (entered == 0 || !R_FindShaderText(block.name)) {
            enterBlock(block);
            entered++;
        }
    }
    return entered;
}

shaderTextCounts_t R_LoadShaderFiles()
{
    shaderTextHash = {};

    int fileCount = 0;
    const std::unique_ptr<const char*[], decltype(ri.freeFileList)> names(
        ri.listFiles("scripts", ".shader", &fileCount), ri.freeFileList);
    if (!names || fileCount == 0) {
        R_Warn("WARNING: no shader files found\n");
        return {};
    }

    shaderTextCounts_t counts{};
    // Going backwards lets the file listed last win: its blocks are known by the time earlier
    // files offer the same names. The exception is the first block each file enters, which hides
    // the known one.
    for (int index = fileCount - 1; index >= 0; index--) {
        char path[MAX_VKPATH];
        Com_sprintf(path, "scripts/%s", names[index]);
        R_DevPrint("...loading '%s'\n", path);
        const rendererFile_t file(path);
        if (!file)
            R_DropError("Couldn't load %s", path);
        counts.blocks += R_AddShaderTexts(file.text());
        counts.files++;
    }
    return counts;
}
