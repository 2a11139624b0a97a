/*
 * Keeps the table of skins and turns a skin name into a handle. R_InitSkins must run after the
 * default shader exists and before any registration, since it puts the default skin at handle 0,
 * the value that failures return. RE_RegisterSkin first searches the known names, then either
 * wraps a single shader or has parseSkin read a file of surface and shader pairs. Records and
 * their surface lists lie on the hunk, and the registry holds pointers to them.
 */
#include "renderer/resources/skin.h"

#include "core/print.h"
#include "core/text.h"
#include "renderer/imports.h"
#include "renderer/render_thread.h"
#include "renderer/state.h"

#include <string>

constexpr size_t MAX_SKIN_TOKEN = 1024;

// The new skin's handle is the count before the call. There is no check for room here, so the
// caller makes sure that the count is below MAX_SKINS.
static skinRecord_t& addSkin(const char* name)
{
    skinRecord_t& skin = R_HunkNew<skinRecord_t>();
    VK_strncpyz(skin.name, name);
    return *(skinRegistry.byHandle[skinRegistry.count++] = &skin);
}

// The entry has no name, so no surface ever matches it.
static void setSingleShader(skinRecord_t& skin, const shaderRecord_t& shader)
{
    skin.surfaces = R_HunkCopy(std::array{skinSurface_t{.shader = &shader}});
}

void R_InitSkins()
{
    // The count goes back to 0 first, so that the default skin lands on handle 0.
    skinRegistry.count = 0;
    setSingleShader(addSkin("<default skin>"), *shaderRegistry.defaultShader);
}

// Returns what stands before the marker, which is all the text when there is none.
static std::string_view takeThrough(std::string_view& text, std::string_view marker)
{
    const std::string_view taken = text.substr(0, text.find(marker));
    // The minimum matters when the marker is missing: for "ab" and a one-character marker, 2 + 1
    // is cut to 2 and the text ends up empty.
    text.remove_prefix(std::min(taken.size() + marker.size(), text.size()));
    return taken;
}

static bool takePrefix(std::string_view& text, std::string_view prefix)
{
    const bool found = text.starts_with(prefix);
    if (found)
        text.remove_prefix(prefix.size());
    return found;
}

// Unlike a script's words, these also end at a comma, which stays in the text.
static std::string_view R_SkinToken(std::string_view& text)
{
    // Comments are skipped only ahead of a token; a "//" inside a word stays part of it. An
    // unclosed comment uses up the rest, which gives an empty token.
    while (!text.empty()) {
        if (takePrefix(text, "//"))
            takeThrough(text, "\n");
        else if (takePrefix(text, "/*"))
            takeThrough(text, "*/");
        else if (VK_isblank(text.front()))
            text.remove_prefix(1);
        else
            break;
    }
    // A quoted token may hold blanks and commas. It is cut at the limit, while an unquoted word
    // that reaches the limit comes back empty.
    if (takePrefix(text, "\""))
        return takeThrough(text, "\"").substr(0, MAX_SKIN_TOKEN);

    const std::string_view word(text.begin(),
                                std::ranges::find_if(text, [](char c) { return VK_isblank(c) || c == ','; }));
    text.remove_prefix(word.size());
    return word.size() < MAX_SKIN_TOKEN ? word : std::string_view{};
}

static std::vector<skinSurface_t> parseSkin(std::string_view text)
{
    std::vector<skinSurface_t> surfaces;
    while (surfaces.size() < SKIN_SURFACES) {
        const std::string_view name = R_SkinToken(text);
        if (name.empty())
            break;
        takePrefix(text, ",");
        // An entry such as "tag_head," has nothing after its comma, so the next token is already
        // the name of the next entry.
        if (name.find("tag_") != std::string_view::npos)
            continue;

        skinSurface_t& surface = surfaces.emplace_back();
        VK_strncpyz(surface.name, name);
        VK_strtolower(surface.name);
        // The token is a view without a terminator, hence the temporary string.
        surface.shader = &R_FindShader(std::string(R_SkinToken(text)).c_str(), LMI_NONE, true);
    }
    return surfaces;
}

rhandle_t RE_RegisterSkin(const char* name)
{
    if (!renderer.registered)
        return 0;
    if (!name || !*name) {
        Com_Print("Empty name passed to RE_RegisterSkin\n");
        return 0;
    }
    // A name that did not fit whole into the record would not be matched by the search below.
    if (std::strlen(name) >= MAX_VKPATH) {
        Com_Print("Skin name exceeds MAX_VKPATH\n");
        return 0;
    }
    // The search starts behind the default skin, so that one cannot be found by its name.
    rhandle_t handle = 1;
    for (; handle < skinRegistry.count; handle++) {
        if (const skinRecord_t& known = *skinRegistry.byHandle[handle]; VK_EqualNoCase(known.name, name))
            return known.surfaces.empty() ? 0 : handle;
    }
    // After the search the handle equals the count, which is also the slot that addSkin fills.
    if (handle == MAX_SKINS) {
        R_Warn("WARNING: RE_RegisterSkin( '%s' ) MAX_SKINS hit\n", name);
        return 0;
    }

    // One that fails stays in the list, so that it is not looked for again.
    skinRecord_t& skin = addSkin(name);
    // Only a new name gets this far; a repeated request returns above without waiting for the
    // render thread.
    R_WaitRenderThreadIdle();
    // A name without the ending is itself the name of the one shader to use.
    if (!std::string_view(name).ends_with(".skin"))
        setSingleShader(skin, R_FindShader(name, LMI_NONE, true));
    else if (const rendererFile_t file{name})
        skin.surfaces = R_HunkCopy(parseSkin(file.text()));
    return skin.surfaces.empty() ? 0 : handle;
}

void R_ListSkins()
{
    R_Print("------------------\n");
    for (rhandle_t handle = 0; handle < skinRegistry.count; handle++) {
        const skinRecord_t& skin = *skinRegistry.byHandle[handle];
        R_Print("%3i:%s\n", handle, skin.name);
        for (const skinSurface_t& surface : skin.surfaces)
            R_Print("       %s = %s\n", surface.name, surface.shader->name);
    }
    R_Print("------------------\n");
}
