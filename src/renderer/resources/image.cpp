/*
 * Turns pixels and image files into named GL textures and finds them again by name. A lookup walks
 * a hash chain and, on a miss, decodes the file and creates a texture, whose record then answers
 * later requests. The records lie on the hunk, while the registry and the hash table just point to
 * them, so both have to be emptied together before that memory is used again. The current filter
 * pair is shared state: a change is put on the mipmapped images that exist, and
 * R_ApplyMipmapFilters gives the same pair to whichever texture is bound.
 */
#include "renderer/resources/image.h"

#include "core/path.h"
#include "renderer/backend/gl_state.h"
#include "renderer/gl_device.h"
#include "renderer/resources/image_file.h"
#include "renderer/resources/image_upload.h"
#include "renderer/resources/name_lookup.h"

#include <string>
#include <utility>

// Must stay a power of two, as the hash is cut to size with a mask: 1024 - 1 keeps the low ten
// bits.
constexpr int IMAGE_HASH_SIZE = 1024;
// Numbers are counted up from here and not asked of GL, so with 2048 images they run from 1024 to
// 3071.
constexpr uint32_t FIRST_TEXTURE_NUMBER = 1024;

namespace {

// Magnifying uses no mipmaps, so filterMag can be just GL_NEAREST or GL_LINEAR.
struct textureMode_t {
    GLenum filterMin, filterMag;
};

} // namespace

constexpr namedValue_t<textureMode_t> TEXTURE_MODES[] = {
    {"GL_NEAREST", {GL_NEAREST, GL_NEAREST}},
    {"GL_LINEAR", {GL_LINEAR, GL_LINEAR}},
    {"GL_NEAREST_MIPMAP_NEAREST", {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST}},
    {"GL_LINEAR_MIPMAP_NEAREST", {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR}},
    {"GL_NEAREST_MIPMAP_LINEAR", {GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST}},
    {"GL_LINEAR_MIPMAP_LINEAR", {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR}},
};

static std::array<imageRecord_t*, IMAGE_HASH_SIZE> imageHash;
// Not touched by forgetImages, so a chosen mode outlasts a new start of the images.
static textureMode_t textureMode = {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR};

static size_t R_ImageNameHash(std::string_view name)
{
    return COM_NameSum(name) & (IMAGE_HASH_SIZE - 1);
}

static void forgetImages()
{
    imageRegistry = {};
    imageHash = {};
}

// The mappings come before the images, because the identity light image is painted with
// identityLightByte.
void R_InitImages()
{
    forgetImages();
    R_BuildColorMappings();
    R_MakeBuiltinImages();
}

void R_DeleteTextures()
{
    // The texture numbers are in the records, so this loop has to run before the registry is
    // emptied.
    for (const imageRecord_t* image : imageRegistry.all())
        vkglDeleteTextures(1, &image->texNum);
    forgetImages();

    if (vkglActiveTextureARB) {
        GL_SelectTexture(1);
        GL_Unbind();
        GL_SelectTexture(0);
    }
    GL_Unbind();
}

// Does not look for an image of the same name; R_FindImageFile does that first. Both limits are
// checked before anything is allocated or registered.
imageRecord_t* R_CreateImage(const char* name, std::span<uint8_t> pixels, int width, int height, bool mipmap,
                             bool allowPicmip, int glWrapClampMode)
{
    // The name's array also holds the terminating zero, so the longest name has MAX_VKPATH - 1
    // characters.
    if (std::strlen(name) >= MAX_VKPATH)
        R_DropError("R_CreateImage: \"%s\" is too long\n", name);
    if (imageRegistry.imageCount == MAX_DRAWIMAGES)
        R_DropError("R_CreateImage: MAX_DRAWIMAGES hit\n");
    const bool isLightmap = std::string_view(name).starts_with("*lightmap");

    imageRecord_t& image = R_HunkNew<imageRecord_t>();
    VK_strncpyz(image.name, name);
    image.width = width;
    image.height = height;
    // Taken before the count goes up: the first image gets 1024, the tenth 1033.
    image.texNum = FIRST_TEXTURE_NUMBER + imageRegistry.imageCount;
    image.tmu = vkglActiveTextureARB && isLightmap;
    image.mipmap = mipmap;
    image.allowPicmip = allowPicmip;
    image.glWrapClampMode = glWrapClampMode;
    imageRegistry.images[imageRegistry.imageCount++] = &image;

    if (vkglActiveTextureARB)
        GL_SelectTexture(image.tmu);
    // The upload and the wrap modes act on the bound texture, so they must stay between this call
    // and GL_Unbind.
    GL_BindExactly(image);
    R_UploadImage(image, pixels, isLightmap);
    vkglTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(glWrapClampMode));
    vkglTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(glWrapClampMode));
    GL_Unbind();
    if (image.tmu != 0)
        GL_SelectTexture(0);

    // The new image becomes the head of its chain and links to the old head. Of two images with
    // one name, a lookup therefore finds the later.
    image.hashLink = std::exchange(imageHash[R_ImageNameHash(name)], &image);
    return &image;
}

// The first request decides how an image is uploaded.
static void warnOfMixedUse(const imageRecord_t& image, bool mipmap, bool allowPicmip, int glWrapClampMode)
{
    if (image.mipmap != mipmap)
        R_DevPrint("WARNING: reused image %s with mixed mipmap parm\n", image.name);
    if (image.allowPicmip != allowPicmip)
        R_DevPrint("WARNING: reused image %s with mixed allowPicmip parm\n", image.name);
    if (image.glWrapClampMode != glWrapClampMode)
        R_Print("WARNING: reused image %s with mixed glWrapClampMode parm\n", image.name);
}

static decodedImage_t loadWithUpperCaseExtension(std::string name)
{
    // Turns "a.tga" into "a.TGA", for file systems that tell the cases apart. The minimum keeps
    // the start inside names of fewer than three characters.
    const auto extension = name.end() - std::min<ptrdiff_t>(std::ssize(name), 3);
    std::transform(extension, name.end(), extension, VK_toupper);
    R_Print("trying %s...\n", name.c_str());
    return R_LoadImageFile(name.c_str());
}

// A failure is not remembered, so each request for a missing file searches for it again.
imageRecord_t* R_FindImageFile(const char* name, bool mipmap, bool allowPicmip, int glWrapClampMode)
{
    if (!name)
        return nullptr;
    for (imageRecord_t* image = imageHash[R_ImageNameHash(name)]; image; image = image->hashLink) {
        if (std::strcmp(image->name, name) != 0)
            continue;
        if (image != imageRegistry.whiteImage)
            warnOfMixedUse(*image, mipmap, allowPicmip, glWrapClampMode);
        return image;
    }

    decodedImage_t decoded = R_LoadImageFile(name);
    if (!decoded)
        decoded = loadWithUpperCaseExtension(name);
    if (!decoded)
        return nullptr;
    // Registered under the name asked for, even if another file supplied the pixels: "a.tga" read
    // from "a.jpg" stays "a.tga", and the next request finds it.
    return R_CreateImage(name, decoded.bytes(), decoded.width, decoded.height, mipmap, allowPicmip, glWrapClampMode);
}

// Works on the texture bound at the time, so the caller has to bind the image first.
void R_ApplyMipmapFilters()
{
    vkglTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(textureMode.filterMin));
    vkglTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(textureMode.filterMag));
}

void GL_ApplyTextureMode(const char* name)
{
    const std::optional<textureMode_t> mode = R_ValueNamed(TEXTURE_MODES, name);
    if (!mode) {
        R_Print("bad filter name\n");
        return;
    }
    textureMode = *mode;
    // Lowered before the loop below, so that the images and later calls of R_ApplyMipmapFilters
    // get the replacement.
    if (mode->filterMin == GL_LINEAR_MIPMAP_LINEAR && glDriverConfig.cardKind == GLCARD_3DFX_2D3D) {
        R_Print("Refusing to set trilinear on a voodoo.\n");
        textureMode.filterMin = GL_LINEAR_MIPMAP_NEAREST;
    }
    for (imageRecord_t* image : imageRegistry.all()) {
        // A minifying filter that reads mipmaps would make a texture without them incomplete, and
        // GL would draw as if it had none.
        if (image->mipmap) {
            GL_BindExactly(*image);
            R_ApplyMipmapFilters();
        }
    }
}

int R_CountUsedTexels(int32_t frameCount)
{
    int64_t total = 0;
    for (const imageRecord_t* image : imageRegistry.all()) {
        // Counts the size as uploaded, without mipmaps: 256 x 128 adds 32768.
        if (image->frameUsed == frameCount)
            total += image->uploadWidth * image->uploadHeight;
    }
    return static_cast<int>(total);
}

static const char* formatLabel(int internalFormat)
{
    // 1 to 4 are the plain component counts that OpenGL also takes as internal formats.
    switch (internalFormat) {
    case 1: return "I    ";
    case 2: return "IA   ";
    case 3: return "RGB  ";
    case 4: return "RGBA ";
    case GL_RGB5: return "RGB5 ";
    case GL_RGB8: return "RGB8";
    case GL_RGBA4: return "RGBA4";
    case GL_RGBA8: return "RGBA8";
    case GL_RGB4_S3TC: return "S3TC ";
    default: return "???? ";
    }
}

static const char* wrapLabel(int mode)
{
    return mode == GL_CLAMP ? "clmp " : mode == GL_REPEAT ? "rept " : Com_Fmt("%4i ", mode);
}

void R_ListImages()
{
    R_Print("\n      -w-- -h-- -mm- -TMU- -if-- wrap --name-------\n");
    int64_t texels = 0;
    for (int index = 0; index < imageRegistry.imageCount; index++) {
        const imageRecord_t& image = *imageRegistry.images[index];
        texels += image.uploadWidth * image.uploadHeight;
        R_Print("%4i: %4i %4i  %s   %d   ", index, image.uploadWidth, image.uploadHeight, image.mipmap ? "yes" : "no ",
                image.tmu);
        R_Print("%s%s %s\n", formatLabel(image.internalFormat), wrapLabel(image.glWrapClampMode), image.name);
    }
    R_Print(" ---------\n");
    R_Print(" %i total texels (not including mipmaps)\n", static_cast<int>(texels));
    R_Print(" %i total images\n\n", imageRegistry.imageCount);
}
