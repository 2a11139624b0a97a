#include "renderer/api.h"

#include "renderer/backend/backend.h"
#include "renderer/frame.h"
#include "renderer/frontend/light.h"
#include "renderer/frontend/marks.h"
#include "renderer/frontend/scene.h"
#include "renderer/frontend/visibility.h"
#include "renderer/gl_device.h"
#include "renderer/imports.h"
#include "renderer/resources/font.h"
#include "renderer/resources/model.h"
#include "renderer/resources/skin.h"
#include "renderer/resources/world.h"
#include "renderer/state.h"

static constexpr rendererExports_t EXPORTS = {
    .RE_Shutdown = RE_Shutdown,
    .RE_StartRegistration = RE_StartRegistration,
    .RE_RegisterModel = RE_RegisterModel,
    .RE_RegisterSkin = RE_RegisterSkin,
    .RE_RegisterShaderMipmapped = RE_RegisterShaderMipmapped,
    .RE_RegisterShaderUnmipped = RE_RegisterShaderUnmipped,
    .RE_LoadWorldMap = RE_LoadWorldMap,
    .RE_SetWorldVisibility = RE_SetWorldVisibility,
    .RE_FinishRegistration = RE_FinishRegistration,
    .RE_ResetScene = RE_ResetScene,
    .RE_AddRefEntityToScene = RE_AddRefEntityToScene,
    .RE_AddPolyToScene = RE_AddPolyToScene,
    .RE_SampleLightAtPoint = RE_SampleLightAtPoint,
    .RE_AddDynamicLight = RE_AddDynamicLight,
    .RE_AddAdditiveDynamicLight = RE_AddAdditiveDynamicLight,
    .RE_RenderScene = RE_RenderScene,
    .RE_SetDrawColor = RE_SetDrawColor,
    .RE_DrawStretchedPic = RE_DrawStretchedPic,
    .Draw_StretchRaw = Draw_StretchRaw,
    .RE_UploadCinematicFrame = RE_UploadCinematicFrame,
    .RE_BeginFrame = RE_BeginFrame,
    .RE_FinishFrame = RE_FinishFrame,
    .RE_ProjectMarkFragments = RE_ProjectMarkFragments,
    .RE_InterpolateTag = RE_InterpolateTag,
    .RE_GetModelBounds = RE_GetModelBounds,
    .RE_RegisterFont = RE_RegisterFont,
    .R_RemapShader = R_RemapShader,
    .RE_NextEntityToken = RE_NextEntityToken,
    .RE_PointsInSamePVS = RE_PointsInSamePVS,
    .GLimp_FocusChanged = GLimp_FocusChanged,
};

const rendererExports_t* R_GetRendererAPI(int apiVersion, const rendererImports_t& imports)
{
    ri = imports;
    if (apiVersion != REF_API_VERSION) {
        R_Print("Mismatched REF_API_VERSION: expected %i, got %i\n", REF_API_VERSION, apiVersion);
        return nullptr;
    }
    return &EXPORTS;
}
