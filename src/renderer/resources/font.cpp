/*
 * Loads glyph tables from files chosen by point size and keeps them in a fixed cache.
 * RE_RegisterFont searches the cache by file name first, and only then has loadFont read the file
 * and register its glyph shaders; the caller gets a copy of the record.
 */
#include "renderer/resources/font.h"

#include "core/text.h"
#include "renderer/imports.h"
#include "renderer/render_thread.h"
#include "renderer/resources/shader.h"
#include "renderer/state.h"

constexpr int MAX_FONTS = 6;
constexpr int DEFAULT_POINT_SIZE = 12;

static struct {
    std::array<fontRecord_t, MAX_FONTS> records; // each named by its file
    int count;
} fonts;

void R_ResetFonts()
{
    // The old records stay in place but lie beyond the count, so no search finds them and later
    // loads overwrite them.
    fonts.count = 0;
}

static const fontRecord_t* loadFont(const char* fileName)
{
    if (fonts.count == MAX_FONTS) {
        R_Print("RE_RegisterFont: Too many fonts registered already.\n");
        return nullptr;
    }
    const rendererFile_t file(fileName);
    // A missing file has a size of 0 and fails here too.
    if (file.bytes().size() != FONT_FILE_SIZE) {
        R_Print("RE_RegisterFont: FreeType code not available\n");
        return nullptr;
    }

    // The slot is filled before the count rises, so a search cannot find it half made.
    fontRecord_t& font = fonts.records[fonts.count] = byteReader_t(file.bytes()).read<fontRecord_t>();
    VK_strncpyz(font.name, fileName);
    for (fontGlyph_t& glyph : font.glyphs) {
        glyph.shader = RE_RegisterShaderUnmipped(fixedText_t<MAX_VKPATH>(VK_FieldText(glyph.shaderName)).c_str());
        std::span(glyph.shaderName).back() = '\0';
    }
    fonts.count++;
    return &font;
}

void RE_RegisterFont(const char*, int pointSize, fontRecord_t& font)
{
    if (!renderer.registered)
        return;
    R_WaitRenderThreadIdle();
    char fileName[MAX_VKPATH];
    Com_sprintf(fileName, "fonts/fontImage_%i.dat", pointSize > 0 ? pointSize : DEFAULT_POINT_SIZE);

    for (const fontRecord_t& known : std::span(fonts.records).first(fonts.count)) {
        if (VK_EqualNoCase(known.name, fileName)) {
            font = known;
            return;
        }
    }
    if (const fontRecord_t* loaded = loadFont(fileName))
        font = *loaded;
}
