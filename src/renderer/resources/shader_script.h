// Reading a shader's script: keywords anywhere, each with its parameters on the same line.
// A token lasts until the next one is read.
#pragma once

#include "core/parse.h"
#include "renderer/imports.h"
#include "renderer/resources/name_lookup.h"
#include "renderer/resources/shader_draft.h"

class shaderScript_t {
public:
    shaderScript_t(const char* text, const char* shaderName) : name(shaderName), cursor(text) {}

    const char* const name; // of the shader, for warnings

    // Empty at the end of the text.
    const char* keyword()
    {
        lineEnded = false;
        return COM_ReadToken(cursor, true);
    }

    // Empty from the end of the line until the next keyword is read.
    const char* parameter()
    {
        const char* token = lineEnded ? "" : COM_ReadToken(cursor, false);
        lineEnded = !*token;
        return token;
    }

    void skipLine() { COM_SkipLine(cursor); }

    // Reads parameters into the values in turn; false at the first that is missing, which is left as it was.
    template <typename... Floats>
    bool numbers(Floats&... values)
    {
        return (number(values) && ...);
    }

private:
    bool number(float& value)
    {
        const char* token = parameter();
        if (*token)
            value = static_cast<float>(VK_atof(token));
        return *token;
    }

    const char* cursor;
    bool lineEnded = false;
};

// These warn of what is missing or wrong themselves.
waveFunc_t R_WaveFuncForName(const shaderScript_t& script, const char* name);
void R_ParseWave(shaderScript_t& script, waveParams_t& wave);
bool R_ParseShaderVector(shaderScript_t& script, vec3f_t& vector);

// From behind the stage's opening brace.
bool R_ParseStage(shaderScript_t& script, shaderDraft_t& draft, shaderStage_t& stage);
