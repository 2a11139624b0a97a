// Stands in for the resource code until it is written: the registries hold their first entries and nothing loads.
#include "renderer/imports.h"
#include "renderer/resources/font.h"
#include "renderer/resources/model.h"
#include "renderer/resources/skin.h"
#include "renderer/resources/world.h"

// clang-format off
void R_InitFogTable() {}
void R_InitImages() { R_BuildColorMappings(); }
void R_DeleteTextures() {}
// Both values stand for full light, once as a factor and once as a byte.
void R_BuildColorMappings() { colorMappings = {.identityLight = 1, .identityLightByte = 255}; }
void R_GammaCorrectBytes(std::span<uint8_t>) {}
void GL_ApplyTextureMode(const char*) {}
float R_FogFactor(float, float) { return 0; }
int R_CountUsedTexels(int32_t) { return 0; }
void R_ListImages() {}
void SaveJPG(const char*, int, int, int, std::span<const uint8_t>) {}

// Sets up two shaders whose index, sorted index and handle agree, so both tables can be read from
// the start. Entry 0 leaves its indexes at zero by omission.
void R_InitShaders()
{
    const auto shaders = R_HunkArray<shaderRecord_t>(2);
    shaders[0] = {.sort = SORT_OPAQUE};
    shaders[1] = {.index = 1, .sortedIndex = 1, .sort = SORT_STENCIL_SHADOW};
    shaderRegistry.count = 2;
    shaderRegistry.defaultShader = shaderRegistry.byHandle[0] = shaderRegistry.sorted[0] = &shaders[0];
    shaderRegistry.shadowShader = shaderRegistry.byHandle[1] = shaderRegistry.sorted[1] = &shaders[1];
    // There is no third record; projection shadows share the default shader.
    shaderRegistry.projectionShadowShader = shaderRegistry.defaultShader;
}
shaderRecord_t& R_GetShaderByHandle(rhandle_t handle)
{
    // With two shaders registered, handles 0 and 1 pick their own records, while -1 or 2 falls
    // back to the default.
    return *shaderRegistry.byHandle[handle >= 0 && handle < shaderRegistry.count ? handle : 0];
}
rhandle_t RE_RegisterShaderMipmapped(const char*) { return 0; }
rhandle_t RE_RegisterShaderUnmipped(const char*) { return 0; }
void R_RemapShader(const char*, const char*, const char*) {}
void R_ListShaders() {}

// Handle 0 gets an empty record, and the count of 1 covers just that one.
void R_InitModels() { modelRegistry = {{&R_HunkNew<modelRecord_t>()}, 1}; }
rhandle_t RE_RegisterModel(const char*) { return 0; }
// Reports that no tag was found and leaves the orientation as the caller had it.
bool RE_InterpolateTag(tagOrientation_t&, rhandle_t, int, int, float, const char*) { return false; }
// The caller's bounds stay unchanged.
void RE_GetModelBounds(rhandle_t, vec3f_t&, vec3f_t&) {}
void R_ListModels() {}

// One nameless skin without surfaces is enough for R_GetSkinByHandle, which falls back to entry 0
// for a bad handle.
void R_InitSkins() { skinRegistry = {{&R_HunkNew<skinRecord_t>()}, 1}; }
rhandle_t RE_RegisterSkin(const char*) { return 0; }
void R_ListSkins() {}

void R_ResetFonts() {}
void RE_RegisterFont(const char*, int, fontRecord_t&) {}

void R_ResetWorld() { worldState = {}; }
void RE_LoadWorldMap(const char*) {}
void RE_SetWorldVisibility(const uint8_t*) {}
// Reports the end of the text at once and writes nothing to the buffer.
bool RE_NextEntityToken(std::span<char>) { return false; }
