/*
 * Reads TGA, PCX and BMP files into one form, rows of R, G, B, A bytes in zone memory, and passes
 * JPEG names to LoadJPG. R_LoadImageFile picks the decoder by extension; each decoder here loads
 * the whole file, checks its header, gets its memory from R_AllocDecodedImage and fills in the
 * texels. An empty image means that nothing could be read, and the caller may try another name,
 * whereas unsupported kinds of TGA and BMP end in R_DropError. A file that ends early shows in the
 * reader's failed(), which has to be asked before texels are written from what was read.
 */
#include "renderer/resources/image_file.h"

#include "core/numeric.h"
#include "core/text.h"
#include "core/zone.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// Filled straight from the file's first 128 bytes, so order and size of the fields are the file
// format itself.
struct pcxHeader_t {
    uint8_t manufacturer, version, encoding, bitsPerPixel;
    uint16_t xmin, ymin, xmax, ymax;
    uint8_t unused[53];
    uint8_t planes; // one for a palette picture; true colour, which is not read, has three
    uint8_t unusedRest[62];
};
static_assert(sizeof(pcxHeader_t) == 128 && offsetof(pcxHeader_t, planes) == 65);

// Behind the two bytes of the signature: the rest of the file header, then the first 40 bytes of the picture's header,
// whose size they hold. That size is 40 in the classic form; the newer ones of 108 and 124 bytes add colour masks and a
// colour space behind these fields.
struct bmpHeader_t {
    int32_t fileSize, reserved, dataOffset, headerSize;
    int32_t width, height;
    uint16_t planes, bitsPerPixel;
    int32_t compression, imageSize, xResolution, yResolution;
    uint32_t colorsUsed; // entries of the palette; 0 for as many as the pixel size can index
    int32_t importantColors;
};
// The signature is left out because with it the 32-bit fields would start at offset 2, and the
// compiler would insert padding. These checks catch a field that has moved.
static_assert(sizeof(bmpHeader_t) == 52 && offsetof(bmpHeader_t, compression) == 28 &&
              offsetof(bmpHeader_t, colorsUsed) == 44);

} // namespace

constexpr uint8_t TGA_TOP_DOWN = 0x20;
constexpr uint8_t TGA_PACKET_REPEATS = 0x80;
// From this value up a byte is a run, with its length in the low six bits: 0xC5 repeats the next
// byte five times. Indexes of 0xC0 and above must therefore be stored as runs themselves.
constexpr uint8_t PCX_RUN = 0xC0;
constexpr int PCX_MAX_SIDE = 1024;
constexpr size_t PCX_PALETTE_BYTES = 256 * 3;
constexpr uint32_t BMP_PALETTE_COLORS = 256;
constexpr int BMP_PALETTE_ENTRY_BYTES = 4;
// Includes the two bytes of the signature, unlike bmpHeader_t.
constexpr int32_t BMP_FILE_HEADER_BYTES = 14;
constexpr int32_t BMP_CLASSIC_HEADER_BYTES = 40;

// Takes 64-bit sizes, so that a caller can hand on what a header says before it is known to fit.
// An empty result has already been reported.
decodedImage_t R_AllocDecodedImage(const char* name, int64_t width, int64_t height)
{
    // Dividing avoids an overflow that multiplying could cause, and the tests for 0 must come
    // first. With a height of 1024 the width may be at most 524287, which keeps the byte count
    // within an int.
    const bool isSane = width > 0 && height > 0 && width <= INT32_MAX / int64_t{TEXEL_BYTES} / height;
    const size_t size = isSane ? static_cast<size_t>(width * height) * TEXEL_BYTES : 0;
    // Asking for room first turns a picture that is too big into a warning and an empty image.
    if (!isSane || !Z_HasRoom(size, ZTAG_RENDERER)) {
        R_Warn("WARNING: image '%s' cannot be loaded at its size of %lld x %lld\n", name, static_cast<long long>(width),
               static_cast<long long>(height));
        return {};
    }
    return {R_ZoneArray<uint8_t>(size), static_cast<int>(width), static_cast<int>(height)};
}

decodedImage_t R_RefuseShortImage(const char* name)
{
    R_Warn("WARNING: image '%s' is cut short\n", name);
    return {};
}

static void putTexel(uint8_t* out, int red, int green, int blue, int alpha = 255)
{
    out[0] = static_cast<uint8_t>(red);
    out[1] = static_cast<uint8_t>(green);
    out[2] = static_cast<uint8_t>(blue);
    out[3] = static_cast<uint8_t>(alpha);
}

// From grey, B G R or B G R A.
static void convertTexel(const uint8_t* in, size_t storedBytes, uint8_t* out)
{
    // Takes 1, 3 or 4 stored bytes. With two, in[2] would already belong to the next texel, so
    // decodeBmpRow unpacks 16-bit pixels itself.
    if (storedBytes == 1)
        putTexel(out, in[0], in[0], in[0]);
    else
        putTexel(out, in[2], in[1], in[0], storedBytes == 4 ? in[3] : 255);
}

// What passes is 24 or 32 bits of any of the three types, or 8 bits of grey, so decodeTga hands
// convertTexel 1, 3 or 4 bytes. This relies on R_DropError not returning.
static void checkTgaVariant(const tgaHeader_t& header, const char* name)
{
    if (header.type != TGA_TRUE_COLOR && header.type != TGA_GREY && header.type != TGA_RUN_LENGTH)
        R_DropError("LoadTGA: Only type 2 (RGB), 3 (gray), and 10 (RGB) TGA images supported\n");
    if (header.colorMapType != 0)
        R_DropError("LoadTGA: colormaps not supported\n");
    if (header.pixelSize == 32 || header.pixelSize == 24)
        return;
    if (header.type != TGA_GREY)
        R_DropError("LoadTGA: Only 32 or 24 bit images supported (no colormaps)\n");
    if (header.pixelSize != 8)
        R_DropError("LoadTGA: illegal pixel_size '%d' in file '%s'\n", header.pixelSize, name);
}

// An image without run lengths is read as one literal packet. False when the data ends first.
static bool decodeTga(const tgaHeader_t& header, byteReader_t& reader, const decodedImage_t& image)
{
    const size_t storedBytes = header.pixelSize / 8;
    size_t texelsLeft = size_t{header.width} * header.height;
    size_t x = 0;
    // The bottom row is stored first. After the last texel y wraps around below 0, but then
    // texelsLeft is 0 and it is not used again.
    size_t y = header.height - 1;
    while (texelsLeft > 0) {
        size_t count = texelsLeft;
        bool repeats = false;
        if (header.type == TGA_RUN_LENGTH) {
            const uint8_t packet = reader.read<uint8_t>();
            // The low seven bits hold the count less one: 0x83 repeats one texel four times, 0x03
            // is followed by four separate texels. The minimum keeps a packet that is too long
            // from writing past the image.
            count = std::min<size_t>((packet & ~TGA_PACKET_REPEATS) + 1, texelsLeft);
            repeats = packet & TGA_PACKET_REPEATS;
        }
        // A repeated texel is stored once. The check below also covers the packet byte, and must
        // come before the bytes are used.
        const uint8_t* in = reader.readBytes(static_cast<int64_t>((repeats ? 1 : count) * storedBytes)).data();
        if (reader.failed())
            return false;
        // A packet may run on into the next row, so x and y move per texel and outlive the packet.
        for (texelsLeft -= count; count > 0; count--, in += repeats ? 0 : storedBytes) {
            convertTexel(in, storedBytes, image.row(y) + x * TEXEL_BYTES);
            if (++x == header.width) {
                x = 0;
                y--;
            }
        }
    }
    return true;
}

decodedImage_t LoadTGA(const char* name)
{
    const rendererFile_t file(name);
    if (!file)
        return {};
    byteReader_t reader(file.bytes());
    const auto header = reader.read<tgaHeader_t>();
    if (reader.failed())
        return R_RefuseShortImage(name);
    checkTgaVariant(header, name);
    // An optional text of this length stands between header and pixels. If the file ends within
    // it, decodeTga fails on its first read.
    reader.skip(header.idLength);

    decodedImage_t image = R_AllocDecodedImage(name, header.width, header.height);
    if (!image)
        return {};
    if (!decodeTga(header, reader, image))
        return R_RefuseShortImage(name);
    if (header.attributes & TGA_TOP_DOWN)
        R_Warn("WARNING: '%s' TGA file header declares top-down image, ignoring\n", name);
    return image;
}

// The palette indexes, row by row; empty when the data ends first. A run is cut at the end of its row.
static std::vector<uint8_t> LoadPCX(byteReader_t& reader, size_t width, size_t height)
{
    std::vector<uint8_t> indexes;
    // Each pass fills the indexes up to the end of one row, so a full result has exactly width *
    // height entries. The width must not be 0, or rowEnd would never advance.
    for (size_t rowEnd = width; rowEnd <= width * height; rowEnd += width) {
        while (indexes.size() < rowEnd) {
            uint8_t value = reader.read<uint8_t>();
            size_t count = 1;
            if (value >= PCX_RUN) {
                count = value - PCX_RUN;
                value = reader.read<uint8_t>();
            }
            if (reader.failed())
                return {};
            // With rows of 10 and 8 indexes so far, a run of 5 is cut to 2: min(8 + 5, 10). A run
            // of length 0 adds nothing, and the loop reads on.
            indexes.resize(std::min(indexes.size() + count, rowEnd), value);
        }
    }
    return indexes;
}

decodedImage_t LoadPCX32(const char* name)
{
    const rendererFile_t file(name);
    if (!file)
        return {};
    byteReader_t reader(file.bytes());
    const auto header = reader.read<pcxHeader_t>();
    // The header stores the last column and row, so 319 means 320 wide. The sum is an int, so
    // 65535 becomes 65536 and is refused below, not wrapped to 0.
    const int width = header.xmax + 1;
    const int height = header.ymax + 1;
    if (header.manufacturer != 0x0A || header.version != 5 || header.encoding != 1 || header.bitsPerPixel != 8 ||
        header.planes != 1 || width > PCX_MAX_SIDE || height > PCX_MAX_SIDE) {
        R_Print("Bad pcx file %s (%i x %i) (%i x %i)\n", name, width, height, header.xmax, header.ymax);
        return {};
    }

    const std::vector<uint8_t> indexes = LoadPCX(reader, width, height);
    // The palette is the last 768 bytes of the file, and last() below needs at least that many.
    if (indexes.empty() || file.bytes().size() < PCX_PALETTE_BYTES) {
        R_DevPrint("PCX file %s was malformed", name);
        return R_RefuseShortImage(name);
    }
    decodedImage_t image = R_AllocDecodedImage(name, width, height);
    if (!image)
        return {};
    const byteSpan_t palette = file.bytes().last(PCX_PALETTE_BYTES);
    uint8_t* out = image.pixels.get();
    for (const uint8_t index : indexes) {
        // The highest index, 255, reads bytes 765 to 767, the end of the palette.
        putTexel(out, palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2]);
        out += TEXEL_BYTES;
    }
    return image;
}

static void checkBmpVariant(byteSpan_t file, const bmpHeader_t& header, const char* name)
{
    if (file[0] != 'B' && file[1] != 'M')
        R_DropError("LoadBMP: only Windows-style BMP files supported (%s)\n", name);
    if (header.fileSize != std::ssize(file))
        R_DropError("LoadBMP: header size does not match file size (%d vs. %d) (%s)\n", header.fileSize,
                    static_cast<int>(file.size()), name);
    if (header.compression != 0)
        R_DropError("LoadBMP: only uncompressed BMP files supported (%s)\n", name);
    if (header.bitsPerPixel < 8)
        R_DropError("LoadBMP: monochrome and 4-bit BMP files not supported (%s)\n", name);
    // What passes has 8, 16, 24 or 32 bits, so LoadBMP works with one to four whole bytes per
    // pixel.
    if (header.bitsPerPixel % 8 != 0 || header.bitsPerPixel > 32)
        R_DropError("LoadBMP: illegal pixel_size '%d' in file '%s'\n", header.bitsPerPixel, name);
}

// Several programs store only the colours that the picture uses, and count them in the header.
static int64_t bmpPaletteBytes(const bmpHeader_t& header)
{
    if (header.bitsPerPixel != 8)
        return 0;
    // The count comes from the file, so it is capped at what LoadBMP's palette array holds. 16
    // colours give 64 bytes; 0 or anything above 256 gives 1024.
    const uint32_t colors =
        header.colorsUsed == 0 ? BMP_PALETTE_COLORS : std::min(header.colorsUsed, BMP_PALETTE_COLORS);
    return int64_t{colors} * BMP_PALETTE_ENTRY_BYTES;
}

// The pixels follow the palette, unless the header puts them further on, as writers may behind a colour profile.
static int64_t bmpPixelsStart(byteSpan_t file, const bmpHeader_t& header, int64_t paletteEnd, const char* name)
{
    // Covers an offset of 0 and one that points into the headers. With a classic header and a full
    // palette the pixels start at 14 + 40 + 1024 = 1078.
    if (header.dataOffset <= paletteEnd)
        return paletteEnd;
    if (header.dataOffset >= std::ssize(file)) {
        R_Warn("WARNING: data offset %d of '%s' lies outside the file; its pixels are read from behind its palette\n",
               header.dataOffset, name);
        return paletteEnd;
    }
    return header.dataOffset;
}

static void decodeBmpRow(const uint8_t* in, size_t storedBytes, byteSpan_t palette, std::span<uint8_t> row)
{
    for (size_t at = 0; at < row.size(); at += TEXEL_BYTES, in += storedBytes) {
        if (storedBytes == 1) {
            // Palette entries are B, G, R and a fourth byte. Passing 3 leaves that byte out, so
            // the texel is opaque.
            convertTexel(&palette[*in * 4], 3, &row[at]);
        } else if (storedBytes == 2) {
            // Five bits a channel, red on top, each moved to the upper end of its byte: 0x7C00
            // becomes red 248, green 0, blue 0. The highest bit is masked away.
            const int packed = in[0] | in[1] << 8;
            putTexel(&row[at], packed >> 7 & 0xF8, packed >> 2 & 0xF8, packed << 3 & 0xF8);
        } else {
            convertTexel(in, storedBytes, &row[at]);
        }
    }
}

decodedImage_t LoadBMP(const char* name)
{
    // Has to live until the end of the function, since the reader and the spans taken from it
    // point into its bytes.
    const rendererFile_t file(name);
    if (!file)
        return {};
    byteReader_t reader(file.bytes());
    // Skips the signature, as bmpHeader_t starts behind it.
    const auto header = reader.seek(2).read<bmpHeader_t>();
    if (reader.failed())
        return R_RefuseShortImage(name);
    checkBmpVariant(file.bytes(), header, name);
    const size_t storedBytes = header.bitsPerPixel / 8;
    // The palette follows the header at the size the file gives: 14 + 124 = 138 for the longest
    // form. A smaller or negative size counts as 40, and the sum in 64 bits cannot overflow.
    const int64_t paletteStart = int64_t{BMP_FILE_HEADER_BYTES} + std::max(header.headerSize, BMP_CLASSIC_HEADER_BYTES);
    const int64_t paletteBytes = bmpPaletteBytes(header);
    // An index past the stored entries is black.
    std::array<uint8_t, BMP_PALETTE_COLORS * BMP_PALETTE_ENTRY_BYTES> palette{};
    std::ranges::copy(reader.seek(paletteStart).readBytes(paletteBytes), palette.begin());
    // Must come before remaining() is asked below, which should count from the first pixel on.
    reader.seek(bmpPixelsStart(file.bytes(), header, paletteStart + paletteBytes, name));

    // The absolute value is taken in 64 bits, because that of the lowest int32_t does not fit in
    // 32. A width or height of 0 is refused here, so the division by rows below is sound.
    decodedImage_t image = R_AllocDecodedImage(name, header.width, std::abs(int64_t{header.height}));
    if (!image)
        return {};

    // Rows ought to be padded to four bytes, but files without the padding are read too.
    const size_t rows = static_cast<size_t>(image.height);
    const size_t packedStride = image.width * storedBytes;
    const size_t paddedStride = Math_AlignUp<size_t>(packedStride, 4);
    // The bytes that are left decide. Three 24-bit pixels take 9 bytes, or 12 with padding; for 10
    // rows, 120 bytes or more mean padded rows, and fewer mean packed ones.
    const size_t stride = reader.remaining() / rows >= paddedStride ? paddedStride : packedStride;
    const byteSpan_t data = reader.readBytes(static_cast<int64_t>(stride * rows));
    if (reader.failed())
        return R_RefuseShortImage(name);
    // A negative height stores the picture from the top row down, a positive one from the bottom row up.
    const bool isTopDown = header.height < 0;
    for (size_t y = 0; y < rows; y++) {
        const size_t row = isTopDown ? y : rows - 1 - y;
        decodeBmpRow(&data[y * stride], storedBytes, palette, {image.row(row), image.rowBytes()});
    }
    return image;
}

decodedImage_t R_LoadImageFile(const char* name)
{
    const std::string_view path = name;
    // The shortest name that can work is one character, the dot and three letters.
    if (path.size() < 5)
        return {};
    if (VK_EndsWithNoCase(path, ".tga")) {
        // When "a.tga" is absent or cut short, "a.jpg" is tried in its place, so a picture can be
        // replaced by a JPEG without changing the names that refer to it.
        if (decodedImage_t image = LoadTGA(name))
            return image;
        return LoadJPG(std::string(path.substr(0, path.size() - 3)).append("jpg").c_str());
    }
    if (VK_EndsWithNoCase(path, ".pcx"))
        return LoadPCX32(name);
    if (VK_EndsWithNoCase(path, ".bmp"))
        return LoadBMP(name);
    if (VK_EndsWithNoCase(path, ".jpg"))
        return LoadJPG(name);
    // An unknown extension gives an empty image without a message, just as a name that is too
    // short does.
    return {};
}
