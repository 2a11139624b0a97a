// The frame blocks, which hold all that the back end reads of a frame, and the list of commands in each.
// Commands are packed without padding, so they are copied in and out of the list and never pointed at.
#pragma once

#include "renderer/api.h"
#include "renderer/view.h"

#include <cstring>

constexpr int MAX_DRAW_SURFACES = 65536;
constexpr int MAX_DYNAMIC_LIGHTS = 32;
constexpr int MAX_SCENE_ENTITIES = WORLD_ENTITY_NUMBER;
constexpr int RENDER_COMMAND_BYTES = 262144;

enum renderCommandCode_t : int32_t {
    RCMD_END,
    RCMD_SET_COLOR,
    RCMD_STRETCH_PIC,
    RCMD_DRAW_SURFACES,
    RCMD_DRAW_BUFFER,
    RCMD_SWAP_BUFFERS,
    RCMD_SCREENSHOT,
};

struct rcmdSetColor_t {
    renderCommandCode_t code = RCMD_SET_COLOR;
    std::array<float, 4> color;
};

struct rcmdStretchPic_t {
    renderCommandCode_t code = RCMD_STRETCH_PIC;
    rhandle_t shader; // valid; a pointer here would make the list fill sooner in 64-bit builds
    float x, y, w, h;
    float s1, t1, s2, t2;
};
static_assert(sizeof(rcmdStretchPic_t) == 40);

struct rcmdDrawSurfaces_t {
    renderCommandCode_t code = RCMD_DRAW_SURFACES;
    viewRecord_t view;
    viewParams_t params;
    std::span<drawSurfEntry_t> surfaces; // sorted
};

struct rcmdDrawBuffer_t {
    renderCommandCode_t code = RCMD_DRAW_BUFFER;
    uint32_t buffer; // GL_BACK and the like
};

struct rcmdSwapBuffers_t {
    renderCommandCode_t code = RCMD_SWAP_BUFFERS;
};

enum shotKind_t : int32_t {
    SHOT_TGA,
    SHOT_JPEG,
    SHOT_LEVEL, // a small TGA of the whole window
};

struct rcmdScreenshot_t {
    renderCommandCode_t code = RCMD_SCREENSHOT;
    int32_t x, y, width, height;
    char fileName[MAX_OSPATH];
    shotKind_t kind;
    bool announce; // prints "Wrote ..." once the file is written, so that the line is not in the picture itself
};

struct renderCommandQueue_t {
    uint8_t bytes[RENDER_COMMAND_BYTES];
    int32_t used; // the front end's own: the back end reads up to RCMD_END
};

struct backEndFrameData_t {
    std::array<drawSurfEntry_t, MAX_DRAW_SURFACES> drawSurfs;
    std::array<dynamicLight_t, MAX_DYNAMIC_LIGHTS> dlights;
    std::array<frameEntity_t, MAX_SCENE_ENTITIES> entities;
    std::span<scenePoly_t> polys;
    std::span<polyVertex_t> polyVerts;
    renderCommandQueue_t commands;
};

// Main thread only.
struct frameBlocks_t {
    std::array<backEndFrameData_t*, FRAME_BLOCKS> blocks; // the second is null without r_smp
    int index;                                            // of the one being filled
    bool needsMainThread;

    backEndFrameData_t& current() const { return *blocks[index]; }
};

inline frameBlocks_t frameBlocks;

void R_AllocFrameBlocks();

// Turns to the other block, if there are two, with an empty list and an empty scene.
void R_SwapFrameData();

// Has the rest of this frame, up to and including its swap, executed by the main thread (see render_thread.h).
inline void R_RunFrameOnMainThread()
{
    frameBlocks.needsMainThread = true;
}

// Room at the end of the current list; null when there is none.
uint8_t* R_GetCommandBuffer(size_t size);

// False when the command did not fit and was dropped.
template <typename Command>
bool R_QueueCommand(const Command& command)
{
    uint8_t* const room = R_GetCommandBuffer(sizeof command);
    if (room)
        std::memcpy(room, &command, sizeof command);
    return room != nullptr;
}

// Ends the current list and returns it. The next command queued starts it afresh.
renderCommandQueue_t& R_EndCommandList();

// Calls visit with a copy of each command of an ended list, as its own type.
template <typename Visitor>
void R_ForEachCommand(const renderCommandQueue_t& list, Visitor&& visit)
{
    const uint8_t* cursor = list.bytes;
    const auto take = [&](auto command) {
        std::memcpy(&command, cursor, sizeof command);
        cursor += sizeof command;
        visit(command);
    };
    for (;;) {
        renderCommandCode_t code;
        std::memcpy(&code, cursor, sizeof code);
        switch (code) {
        case RCMD_SET_COLOR: take(rcmdSetColor_t{}); break;
        case RCMD_STRETCH_PIC: take(rcmdStretchPic_t{}); break;
        case RCMD_DRAW_SURFACES: take(rcmdDrawSurfaces_t{}); break;
        case RCMD_DRAW_BUFFER: take(rcmdDrawBuffer_t{}); break;
        case RCMD_SWAP_BUFFERS: take(rcmdSwapBuffers_t{}); break;
        case RCMD_SCREENSHOT: take(rcmdScreenshot_t{}); break;
        default: return;
        }
    }
}

// For a shader about to be inserted at this place of the sort order: moves the keys already queued along with the rest.
void R_ShiftSortedIndexes(int insertedAt);

// With the front end's current view.
void R_QueueDrawSurfaces(std::span<drawSurfEntry_t> surfaces);

void RE_SetDrawColor(const float* rgba);
void RE_DrawStretchedPic(float x, float y, float w, float h, float s1, float t1, float s2, float t2, rhandle_t shader);
