// Sending the batch's triangles to GL, in the way that r_primitives asks for.
#pragma once

#include "renderer/backend/tess.h"

// Each enables and points its array; null disables it. Texture coordinates go to the current unit, and `step` is the
// number of pairs from one vertex's to the next.
void RB_UseColors(const rgbaBytes_t* colors);
void RB_UseTexCoords(const texCoord_t* texCoords, int step = 1);

// Unit 1 is enabled and current between these two.
void RB_BeginSecondTexture(int environment);
void RB_EndSecondTexture();

// Points GL at the batch's positions and, with the extension, locks every enabled array for as long as it lives, so
// that the driver transforms the vertexes once for all passes.
class lockedVertexes_t {
public:
    lockedVertexes_t();
    ~lockedVertexes_t();
    lockedVertexes_t(const lockedVertexes_t&) = delete;
    lockedVertexes_t& operator=(const lockedVertexes_t&) = delete;

private:
    const bool locked;
};

// Three indexes a triangle.
void RB_DrawIndexed(std::span<const uint32_t> indexes);
