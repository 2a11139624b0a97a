/*
 * Keeps script sources in a fixed table and hands out the index as the handle. Slot 0 is never
 * filled, so 0 can report a failed opening, and 63 sources can be open at once. The functions that
 * take a handle look it up through sourceOf, and closing one empties its slot for a later opening.
 */
#include "botlib/script/handles.h"

#include "botlib/script/precompiler.h"
#include "botlib/services.h"
#include "core/text.h"

constexpr int MAX_SOURCE_HANDLES = 64; // with the unused 0

static botLasting_t<std::array<sourcePtr_t, MAX_SOURCE_HANDLES>> storage;
static constexpr auto& sources = storage.value;

// Null for a negative handle, 0, one past the table and an empty slot alike.
static scriptSource_t* sourceOf(int handle)
{
    return handle > 0 && handle < MAX_SOURCE_HANDLES ? sources[handle].get() : nullptr;
}

int Precomp_OpenSourceHandle(const char* fileName)
{
    const auto slot = std::find(sources.begin() + 1, sources.end(), nullptr);
    if (!fileName || slot == sources.end())
        return 0;
    *slot = Src_LoadFile("", fileName);
    // A failed load leaves the slot null and so still free.
    return *slot ? static_cast<int>(slot - sources.begin()) : 0;
}

bool Precomp_CloseSourceHandle(int handle)
{
    if (!sourceOf(handle))
        return false;
    sources[handle].reset();
    return true;
}

bool Precomp_HandleToken(int handle, module_token_t* token)
{
    if (!token)
        return false;
    scriptSource_t* const source = sourceOf(handle);
    scriptToken_t next;
    if (!source || !Src_ReadToken(*source, next)) {
        *token = {};
        return false;
    }
    token->type = next.type;
    token->subtype = next.subtype;
    // Values above 2147483647 turn negative: 0xFFFFFFFF arrives as -1.
    token->intvalue = static_cast<int32_t>(next.intvalue);
    token->floatvalue = static_cast<float>(next.floatvalue);
    VK_strncpyz(token->text, next.type == TOK_STRING ? Tok_StripQuotes(next.text) : next.text);
    return true;
}

bool Precomp_HandleFileLine(int handle, std::span<char> fileName, int32_t* line)
{
    const scriptSource_t* const source = sourceOf(handle);
    if (!source)
        return false;
    BotLibCopyText(fileName, source->fileName);
    if (line)
        *line = source->lexers.back().position.line;
    return true;
}

void Precomp_ReportOpenHandles()
{
    for (const sourcePtr_t& source : sources) {
        if (source)
            BotLibPrint(BOTPRINT_ERROR, "file %s still open in precompiler\n", source->lexers.back().name.c_str());
    }
}
