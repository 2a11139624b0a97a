// A shader on its way into the registry: filled from a script or from a bare image, finished, then copied to the hunk.
#pragma once

#include "renderer/resources/shader.h"

#include <string_view>

struct shaderDraft_t {
    shaderRecord_t shader{};
    std::array<shaderStage_t, STAGES_PER_SHADER> stages{};

    // The name is cut to fit.
    shaderDraft_t(std::string_view name, int lightmapIndex);
    shaderDraft_t(const shaderDraft_t&) = delete;

    // The shader's own lightmap; the white image when it has none, or vertex lighting left it without an image.
    imageRecord_t* lightmapImage() const;

private:
    // The bundles point here, and keep their lists when they move to another stage.
    std::array<std::array<tcModRecord_t, TCMODS_PER_STAGE>, STAGES_PER_SHADER> texMods{};
};

// Reads a script's block from its opening brace. On failure the draft keeps what was read so far.
bool R_ParseShaderBody(shaderDraft_t& draft, const char* text);

// Supplies defaults, merges the stages that can be drawn as one, and registers the result.
shaderRecord_t& R_FinishShader(shaderDraft_t& draft);

// The last step of that. Gives the default shader when the registry is full.
shaderRecord_t& GeneratePermanentShader(const shaderDraft_t& draft);
