// Stands in for the back end until it is written: a list only swaps the buffers.
#include "renderer/backend/backend.h"
#include "renderer/backend/gl_state.h"
#include "renderer/backend/screenshot.h"
#include "renderer/backend/tess.h"
#include "renderer/gl_device.h"
#include "renderer/resources/world.h"

// clang-format off
void RB_RunCommandList(const renderCommandQueue_t& list)
{
    // Commands with any other code are visited and skipped.
    R_ForEachCommand(list, [](const auto& command) {
        if (command.code == RCMD_SWAP_BUFFERS)
            GLimp_EndFrame();
    });
}
void RB_ResetBackEnd() { backEnd = {}; }
void RB_DrawAllImages() {}
void Draw_StretchRaw(int, int, int, int, int, int, const uint8_t*, int, bool) {}
void RE_UploadCinematicFrame(int, int, int, int, const uint8_t*, int, bool) {}
void R_InitNoise() {}
void R_ResetFlarePool() {}

// The setters below neither call GL nor remember anything, so no cached state needs clearing.
void R_ClearGLStateCache() {}
void GL_Bind(imageRecord_t*) {}
void GL_Unbind() {}
void GL_SelectTexture(int) {}
void GL_SetCullMode(cullType_t) {}
void GL_TexEnv(int) {}
void GL_State(glStateBits) {}

// Beginning and ending a surface leave the counts alone; here only RB_DiscardSurface() empties the
// batch.
void RB_BeginSurface(const shaderRecord_t&, int) {}
void RB_EndSurface() {}
void RB_DiscardSurface() { tess.numIndexes = tess.numVertexes = 0; }
void RB_TessSurface(const surface_t& surface)
{
    // Other kinds of surface add nothing, so the counts stay as they were.
    if (surface.kind != SURF_FACE)
        return;
    const auto& face = static_cast<const faceSurface_t&>(surface);
    // Indexes are copied without adding the vertexes already in the batch, so the batch must be
    // empty when a face comes in: index 0 then means the face's first point.
    for (const int32_t index : face.indexes)
        tess.indexes[tess.numIndexes++] = index;
    for (const facePoint_t& point : face.points) {
        // A face is flat, so its points all share the plane's normal. The count moves on only
        // after the position is stored, which keeps both in the same slot.
        tess.normal[tess.numVertexes].v = face.plane.normal;
        tess.xyz[tess.numVertexes++].v = point.position;
    }
}
void RB_StageIteratorGeneric() {}
void RB_StageIteratorSky() {}
void RB_StageIteratorVertexLitTexturedUnfogged() {}
void RB_StageIteratorLightmappedMultitexture() {}
void R_InitCloudTexCoords(float) {}

void R_ScreenShotTGA_f() {}
void R_ScreenShotJPEG_f() {}
// The two commands above queue nothing, so no shot is ever pending.
void RB_TakePendingScreenshots() {}
