/*
 * Collects render commands as bytes in the current frame's block, for the back end to run later.
 * Callers take room from R_GetCommandBuffer, which advances the fill mark, or queue whole commands
 * that end up in the same list. R_EndCommandList closes the list with an end code and rewinds it,
 * and R_SwapFrameData then moves on to the other block, if there is one, and starts it empty.
 */
#include "renderer/commands.h"

#include "renderer/cvars.h"
#include "renderer/frontend/frontend.h"
#include "renderer/imports.h"
#include "renderer/resources/shader.h"
#include "renderer/state.h"

static constexpr int MIN_POLYS = 600;
static constexpr int MIN_POLY_VERTS = 3000;

// There is always room left for the end code.
static constexpr size_t USABLE_BYTES = RENDER_COMMAND_BYTES - sizeof(renderCommandCode_t);

static backEndFrameData_t* allocFrameBlock()
{
    backEndFrameData_t& block = R_HunkNew<backEndFrameData_t>();
    // The settings can raise the limits but not push them below the minimum.
    block.polys = R_HunkArray<scenePoly_t>(std::max(rcvars.r_maxpolys->integer, MIN_POLYS));
    block.polyVerts = R_HunkArray<polyVertex_t>(std::max(rcvars.r_maxpolyverts->integer, MIN_POLY_VERTS));
    return &block;
}

void R_AllocFrameBlocks()
{
    // The second block exists just for rendering on two threads. R_SwapFrameData tests it for null
    // to decide whether to alternate.
    frameBlocks = {.blocks = {allocFrameBlock(), rcvars.r_smp->integer ? allocFrameBlock() : nullptr}};
}

void R_SwapFrameData()
{
    frameBlocks.index = frameBlocks.blocks[1] ? frameBlocks.index ^ 1 : 0;
    frameBlocks.needsMainThread = false;
    frameBlocks.current().commands.used = 0;
    frontEnd.used = frontEnd.sceneStart = {};
}

uint8_t* R_GetCommandBuffer(size_t size)
{
    // Such a command would not fit even an empty list, so this is fatal. A list that is merely
    // full gives null, which the caller must expect.
    if (size > USABLE_BYTES)
        R_FatalError("R_GetCommandBuffer: bad size %i", static_cast<int>(size));

    renderCommandQueue_t& list = frameBlocks.current().commands;
    if (list.used + size > USABLE_BYTES)
        return nullptr;
    uint8_t* const room = list.bytes + list.used;
    list.used += static_cast<int32_t>(size);
    return room;
}

// The next command overwrites the end code.
static renderCommandQueue_t& terminatedList()
{
    constexpr renderCommandCode_t END = RCMD_END;
    renderCommandQueue_t& list = frameBlocks.current().commands;
    std::memcpy(list.bytes + list.used, &END, sizeof END);
    return list;
}

renderCommandQueue_t& R_EndCommandList()
{
    renderCommandQueue_t& list = terminatedList();
    // The bytes stay as they are, so the reader has to go by the end code and not by the fill
    // mark. Anything queued before the swap would overwrite them.
    list.used = 0;
    return list;
}

// Draw surfaces already queued hold their shader's sorted place in the key. When a shader is
// inserted, those at or after its place move up by one: for an insertion at 5, a key with 4 stays
// and one with 5 becomes 6. Adding 1 at the field's lowest bit leaves the bits below it alone.
void R_ShiftSortedIndexes(int insertedAt)
{
    R_ForEachCommand(terminatedList(), [insertedAt]<typename Command>(const Command& command) {
        if constexpr (std::is_same_v<Command, rcmdDrawSurfaces_t>)
            for (drawSurfEntry_t& entry : command.surfaces)
                if (R_SplitSortKey(entry.key).sortedShader >= insertedAt)
                    entry.key += 1u << SORTKEY_SHADER_SHIFT;
    });
}

void R_QueueDrawSurfaces(std::span<drawSurfEntry_t> surfaces)
{
    // The span refers to the caller's entries, which must stay in place until the command has been
    // run.
    R_QueueCommand(rcmdDrawSurfaces_t{.view = frontEnd.view, .params = frontEnd.params, .surfaces = surfaces});
}

void RE_SetDrawColor(const float* rgba)
{
    if (!renderer.registered)
        return;
    // White stands when no colour is given.
    rcmdSetColor_t command{.color = {1, 1, 1, 1}};
    if (rgba)
        std::memcpy(command.color.data(), rgba, sizeof command.color);
    R_QueueCommand(command);
}

void RE_DrawStretchedPic(float x, float y, float w, float h, float s1, float t1, float s2, float t2, rhandle_t shader)
{
    if (!renderer.registered)
        return;
    const shaderRecord_t& record = R_GetShaderByHandle(shader);
    R_NoteShaderUse(record);
    R_QueueCommand(rcmdStretchPic_t{RCMD_STRETCH_PIC, record.index, x, y, w, h, s1, t1, s2, t2});
}
