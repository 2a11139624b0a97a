/*
 * Gives each model name a handle, loads the model's files when the name is first registered, and
 * answers questions about tags, bounds and memory from the records it keeps. R_InitModels has to
 * run first, because handle 0, the empty model, stands for every failure. RE_RegisterModel
 * searches the registry, and for a new name takes a record, loads the detail levels and fills the
 * gaps between them. The queries by handle fall back on an empty model while the renderer is not
 * registered.
 */
#include "renderer/resources/model.h"

#include "core/print.h"
#include "core/text.h"
#include "renderer/render_thread.h"
#include "renderer/resources/model_file.h"
#include "renderer/resources/world.h"
#include "renderer/state.h"

#include <string>

void R_InitModels()
{
    modelRegistry.count = 0;
    // Takes entry 0, which R_GetModelByHandle falls back on for a bad handle.
    R_AllocModel();
}

modelRecord_t* R_AllocModel()
{
    if (modelRegistry.count == MAX_RENDER_MODELS)
        return nullptr;
    modelRecord_t& model = R_HunkNew<modelRecord_t>();
    // The index is the slot in byHandle, and it doubles as the handle.
    model.index = modelRegistry.count++;
    return modelRegistry.byHandle[model.index] = &model;
}

// All but the empty one.
static std::span<modelRecord_t* const> registeredModels()
{
    // The clamp keeps a count of 0 from turning into a huge unsigned size.
    return {&modelRegistry.byHandle[1], static_cast<size_t>(std::max(modelRegistry.count - 1, 0))};
}

// Level 1 of "a.md3" is "a_1.md3". A name without a dot is kept whole and gets the suffix
// appended.
static std::string levelFileName(std::string_view name, int level)
{
    if (level == 0)
        return std::string(name);
    return std::string(name.substr(0, name.rfind('.'))).append(Com_Fmt("_%d.md3", level));
}

// From the coarsest level to the finest; the last file loaded decides the type. A faulty coarse level ends the search,
// and the model makes do with what it has by then.
static modelType_t loadLevels(modelRecord_t& model)
{
    modelType_t type = MODEL_BAD;
    for (int level = MD3_MAX_LODS - 1; level >= 0; level--) {
        const rendererFile_t file(levelFileName(model.name, level).c_str());
        if (!file)
            continue;
        const auto ident = byteReader_t(file.bytes()).read<std::array<char, 4>>();
        if (ident != MD3_IDENT && ident != MD4_IDENT) {
            R_Warn("RE_RegisterModel: unknown fileid for %s\n", model.name);
            // Unlike a faulty file of a known format, this rejects the model even if coarser
            // levels were loaded.
            return MODEL_BAD;
        }

        if (ident == MD3_IDENT && (model.md3[level] = R_LoadMD3(model, file.bytes()))) {
            type = MODEL_MD3;
        } else if (const md4Model_t* md4 = ident == MD4_IDENT ? R_LoadMD4(model, file.bytes()) : nullptr) {
            model.md4 = md4;
            type = MODEL_MD4;
        } else {
            return level == 0 ? MODEL_BAD : type;
        }
        // The first level to load, being the coarsest, sets the number. With files for levels 2
        // and 0 it is 3, and level 1 is still null.
        model.numLods = std::max(model.numLods, level + 1);
    }
    return type;
}

// A level without a file of its own takes the next coarser one's.
static void fillMissingLevels(modelRecord_t& model)
{
    // The coarsest level may have been an MD4, which leaves its md3 entry null. The loop ends only
    // because an MD3 model has at least one entry set.
    while (!model.md3[model.numLods - 1])
        model.numLods--;
    // Going from coarse to fine lets one file fill several gaps: level 2 is handed to level 1,
    // then to level 0.
    for (int level = model.numLods - 2; level >= 0; level--) {
        if (!model.md3[level])
            model.md3[level] = model.md3[level + 1];
    }
}

rhandle_t RE_RegisterModel(const char* name)
{
    if (!renderer.registered)
        return 0;
    if (!name || !*name) {
        R_Print("RE_RegisterModel: NULL name\n");
        return 0;
    }
    // Checked before the name is copied: a name cut short would not match in the search below the
    // next time.
    if (std::strlen(name) >= MAX_VKPATH) {
        Com_Print("Model name exceeds MAX_VKPATH\n");
        return 0;
    }
    for (const modelRecord_t* known : registeredModels()) {
        if (std::strcmp(known->name, name) == 0)
            return known->type != MODEL_BAD ? known->index : 0;
    }

    // One that fails stays in the list, so that it is not looked for again.
    modelRecord_t* const model = R_AllocModel();
    if (!model) {
        R_Warn("RE_RegisterModel: R_AllocModel() failed for '%s'\n", name);
        return 0;
    }
    VK_strncpyz(model->name, name);
    // Known names have returned by now, so only a first registration has to wait.
    R_WaitRenderThreadIdle();
    model->type = loadLevels(*model);
    if (model->type == MODEL_MD3)
        fillMissingLevels(*model);
    return model->type != MODEL_BAD ? model->index : 0;
}

// Once the renderer is shut down its records lie in a hunk that may have been cleared.
static const modelRecord_t& modelIfRegistered(rhandle_t handle)
{
    static constexpr modelRecord_t NO_MODEL{};
    return renderer.registered ? R_GetModelByHandle(handle) : NO_MODEL;
}

// With 3 tags a frame, those of frame 2 start at index 6. A frame out of range is limited to the
// nearest one. Null if no tag has the name.
static const md3Tag_t* R_GetTag(const md3Model_t& model, int frame, std::string_view name)
{
    const auto count = static_cast<size_t>(model.numTags);
    for (const md3Tag_t& tag : model.tags.subspan(R_LimitFrame(frame, model.frames.size()) * count, count)) {
        if (VK_FieldText(tag.name) == name)
            return &tag;
    }
    return nullptr;
}

// Uses the most detailed MD3 level only. If the model or the tag is missing, the result is the
// identity at the origin, so the caller still gets a usable orientation.
bool RE_InterpolateTag(tagOrientation_t& tag, rhandle_t handle, int startFrame, int endFrame, float fraction,
                       const char* tagName)
{
    const md3Model_t* const model = modelIfRegistered(handle).md3[0];
    const md3Tag_t* const start = model ? R_GetTag(*model, startFrame, tagName) : nullptr;
    const md3Tag_t* const end = model ? R_GetTag(*model, endFrame, tagName) : nullptr;
    if (!start || !end) {
        tag = {.axis = Axis_Identity()};
        return false;
    }

    const auto blend = [&](const vec3f_t& from, const vec3f_t& to) { return from * (1 - fraction) + to * fraction; };
    tag.origin = blend(start->origin, end->origin);
    // A blend of two unit vectors is shorter than 1: halfway between two at right angles it is
    // about 0.71 long.
    for (size_t i = 0; i < tag.axis.size(); i++)
        tag.axis[i] = Vec3_Normalized(blend(start->axis[i], end->axis[i]));
    return true;
}

// An MD3 answers with the bounds of its first frame, not of the whole animation. A model that is
// neither brush nor MD3 gives zero bounds.
void RE_GetModelBounds(rhandle_t handle, vec3f_t& mins, vec3f_t& maxs)
{
    const modelRecord_t& model = modelIfRegistered(handle);
    bounds_t bounds{};
    if (model.brushModel)
        bounds = model.brushModel->bounds;
    else if (model.md3[0])
        bounds = model.md3[0]->frames.front().bounds;
    mins = bounds.mins;
    maxs = bounds.maxs;
}

void R_ListModels()
{
    int total = 0;
    for (const modelRecord_t* model : registeredModels()) {
        // Levels that fillMissingLevels made share a pointer with their neighbour and are not
        // counted again: files for levels 0 and 2 count as 2.
        int distinctLevels = 1;
        for (int level = 1; level < MD3_MAX_LODS; level++)
            distinctLevels += model->md3[level] && model->md3[level] != model->md3[level - 1];
        R_Print("%8i : (%i) %s\n", model->dataSize, distinctLevels, model->name);
        total += model->dataSize;
    }
    R_Print("%8i : Total models\n", total);
}
