/*
 * Builds image files in memory as byte strings, from pictures held as RGBA texels with the top row
 * first. paintPicture() asks a function for each texel, and writeTga() uses it again to turn a
 * picture upside down. The TGA, BMP and PCX writers lay out their headers by hand: TGA and PCX
 * share the search for runs, BMP and PCX the palette that grows as new colours turn up.
 * writeJpeg() leaves the encoding to libjpeg.
 */
#include "tools/image/image_writer.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

constexpr size_t PALETTE_COLORS = 256;

picture_t paintPicture(int width, int height, const std::function<rgbaBytes_t(int x, int y)>& texelAt)
{
    picture_t picture{width, height};
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++)
            picture.texels.push_back(texelAt(x, y));
    }
    return picture;
}

picture_t solidPicture(int width, int height, rgbaBytes_t color)
{
    return paintPicture(width, height, [&](int, int) { return color; });
}

static void appendBgra(bytes_t& out, const rgbaBytes_t& texel, int bits)
{
    // 24 bits take the first three bytes, and 32 add the alpha.
    const uint8_t stored[] = {texel[2], texel[1], texel[0], texel[3]};
    appendBytes(out, std::span(stored).first(bits / 8));
}

template <typename T>
static size_t runAt(const std::vector<T>& values, size_t start, size_t longest)
{
    // start must lie inside the list, so a run is at least 1 and the callers' loops move on.
    size_t run = 1;
    while (run < longest && start + run < values.size() && values[start + run] == values[start])
        run++;
    return run;
}

// Packets run across rows.
static void appendTgaPackets(bytes_t& out, const std::vector<rgbaBytes_t>& texels, int bits)
{
    // A packet's header keeps its count less one in seven bits.
    constexpr size_t LONGEST = 128;
    for (size_t start = 0, count = 0; start < texels.size(); start += count) {
        count = runAt(texels, start, LONGEST);
        const bool repeats = count > 1;
        // A packet of unlike texels grows until the next two are equal. A B C C C becomes a packet
        // of two with header 0x01, then a repeat of three with header 0x82.
        while (!repeats && count < LONGEST && start + count < texels.size() && runAt(texels, start + count, 2) == 1)
            count++;
        out.push_back(static_cast<uint8_t>((repeats ? 0x80 : 0) | (count - 1)));
        for (const rgbaBytes_t& texel : std::span(texels).subspan(start, repeats ? 1 : count))
            appendBgra(out, texel, bits);
    }
}

bytes_t writeTga(const picture_t& picture, int bits, bool runLength)
{
    // Twelve bytes and three 16-bit words make the 18-byte header. The high byte of the last word
    // stays 0, which says that rows run from the bottom, hence the flipped copy below.
    bytes_t out(12);
    out[2] = bits == 8 ? 3 : runLength ? 10 : 2;
    for (const int word : {picture.width, picture.height, bits})
        appendRecord(out, static_cast<uint16_t>(word));

    const picture_t bottomUp = paintPicture(picture.width, picture.height,
                                            [&](int x, int y) { return picture.at(x, picture.height - 1 - y); });
    if (runLength) {
        appendTgaPackets(out, bottomUp.texels, bits);
        return out;
    }
    for (const rgbaBytes_t& texel : bottomUp.texels) {
        if (bits == 8)
            out.push_back(texel[0]);
        else
            appendBgra(out, texel, bits);
    }
    return out;
}

// Adds the colour if it is new.
static uint8_t paletteIndex(std::vector<rgbaBytes_t>& palette, const rgbaBytes_t& color)
{
    const auto index = static_cast<size_t>(std::ranges::find(palette, color) - palette.begin());
    // An unknown colour gets the index one past the end, so 256 means that the palette is full.
    // Testing before the colour is added keeps each index within a byte.
    if (index == PALETTE_COLORS)
        throw std::runtime_error("the picture has too many colours for a palette");
    if (index == palette.size())
        palette.push_back(color);
    return static_cast<uint8_t>(index);
}

bytes_t writeBmp(const picture_t& picture, const bmpLayout_t& layout)
{
    const int bits = layout.bits;
    std::vector<rgbaBytes_t> palette;
    bytes_t rows;
    for (int row = 0; row < picture.height; row++) {
        const int y = layout.topDown ? row : picture.height - 1 - row;
        // With 16 bits each channel keeps its upper five: {200, 100, 50} becomes 25, 12 and 6,
        // packed as 25 << 10 | 12 << 5 | 6 = 25990.
        for (int x = 0; x < picture.width; x++) {
            const rgbaBytes_t& texel = picture.at(x, y);
            if (bits == 8)
                rows.push_back(paletteIndex(palette, texel));
            else if (bits == 16)
                appendRecord(rows, static_cast<uint16_t>(texel[0] >> 3 << 10 | texel[1] >> 3 << 5 | texel[2] >> 3));
            else
                appendBgra(rows, texel, bits);
        }
        // The total can stand for the row's length because earlier rows were padded as well: three
        // texels of 24 bits take 9 bytes and grow to 12.
        while (layout.padRows && rows.size() % 4 != 0)
            rows.push_back(0);
    }
    const size_t stored = bits != 8 ? 0 : layout.paletteColors == 0 ? PALETTE_COLORS : layout.paletteColors;
    // Must come before the resize, which would otherwise cut off colours that the rows refer to. A
    // shorter palette is filled up with zeros.
    if (palette.size() > stored)
        throw std::runtime_error("the picture has more colours than the palette is to hold");
    palette.resize(stored);

    constexpr int32_t FILE_HEADER_BYTES = 14, CLASSIC_HEADER_BYTES = 40, ONE_PLANE = 1;
    constexpr uint32_t SRGB = 0x73524742; // "sRGB" read as a number
    const int32_t headerBytes = layout.headerBytes;
    // Known only now that the rows have been scanned and the palette sized. A classic header gives
    // 54 without a palette and 14 + 40 + 1024 = 1078 with a full one.
    const int32_t dataOffset = FILE_HEADER_BYTES + headerBytes + static_cast<int32_t>(palette.size()) * 4;
    bytes_t out = toBytes("BM");
    for (const int32_t field :
         {dataOffset + static_cast<int32_t>(rows.size()), 0, dataOffset, headerBytes, picture.width,
          layout.topDown ? -picture.height : picture.height, ONE_PLANE | bits << 16})
        appendRecord(out, field);
    // Leaves the fields before the two colour counts zero, among them the compression. The counts
    // then end the classic header at byte 54.
    out.resize(FILE_HEADER_BYTES + CLASSIC_HEADER_BYTES - 8);
    for (const uint32_t counted : {layout.paletteColors, layout.paletteColors}) // used, and important
        appendRecord(out, counted);
    if (headerBytes > CLASSIC_HEADER_BYTES) {
        for (const uint32_t field : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, SRGB}) // masks R, G, B, A
            appendRecord(out, field);
        out.resize(FILE_HEADER_BYTES + headerBytes);
    }
    for (const rgbaBytes_t& color : palette)
        appendBgra(out, color, 32);
    appendBytes(out, rows);
    return out;
}

bytes_t writePcx(const picture_t& picture)
{
    constexpr uint8_t RUN = 0xC0, PALETTE_FOLLOWS = 12;
    bytes_t out = {0x0A, 5, 1, 8};
    out.resize(128);
    // The header holds the last column and row, not the size; the first ones stay 0.
    patchRecord(out, 8,
                std::array{static_cast<uint16_t>(picture.width - 1), static_cast<uint16_t>(picture.height - 1)});
    out[65] = 1; // planes
    patchRecord(out, 66, static_cast<uint16_t>(picture.width));

    std::vector<rgbaBytes_t> palette;
    for (int y = 0; y < picture.height; y++) {
        // Each row is packed by itself, so runs end with the row, unlike the TGA packets.
        bytes_t row;
        for (int x = 0; x < picture.width; x++)
            row.push_back(paletteIndex(palette, picture.at(x, y)));
        for (size_t x = 0, count = 0; x < row.size(); x += count) {
            count = runAt(row, x, 0xFF - RUN);
            // A byte from 0xC0 up reads as a count, so a single index that high needs a count of
            // its own: 200 is stored as 0xC1 0xC8. The low six bits limit a run to 63.
            if (count > 1 || row[x] >= RUN)
                out.push_back(static_cast<uint8_t>(RUN | count));
            out.push_back(row[x]);
        }
    }

    out.push_back(PALETTE_FOLLOWS);
    // Readers look for the palette by its distance from the end of the file, so it must have its
    // full 768 bytes.
    palette.resize(PALETTE_COLORS);
    for (const rgbaBytes_t& color : palette)
        appendBytes(out, std::span(color).first(3));
    return out;
}

bytes_t writeJpeg(const picture_t& picture, int quality, jpegKind_t kind)
{
    jpeg_error_mgr errors;
    jpeg_compress_struct codec;
    // The standard handler ends the program on an error, so a failure in libjpeg does not come
    // back as an exception.
    codec.err = jpeg_std_error(&errors);
    jpeg_create_compress(&codec);
    // Null makes libjpeg allocate the buffer and enlarge it as needed. It belongs to this
    // function, and destroying the codec does not free it.
    unsigned char* encoded = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&codec, &encoded, &size);

    codec.image_width = static_cast<JDIMENSION>(picture.width);
    codec.image_height = static_cast<JDIMENSION>(picture.height);
    codec.input_components = sizeof(rgbaBytes_t);
    // Takes four bytes for each texel and ignores the fourth, so the rows go in as they are and
    // alpha is dropped.
    codec.in_color_space = JCS_EXT_RGBX;
    // Needs the input colour space, and resets the other settings, so those follow it. The
    // progression depends on the number of components and comes after the change to grey.
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, quality, TRUE);
    if (kind == JPEG_GREY)
        jpeg_set_colorspace(&codec, JCS_GRAYSCALE);
    if (kind == JPEG_PROGRESSIVE)
        jpeg_simple_progression(&codec);
    // Colour at full resolution, so that small pictures keep theirs.
    codec.comp_info[0].h_samp_factor = codec.comp_info[0].v_samp_factor = 1;

    jpeg_start_compress(&codec, TRUE);
    for (int y = 0; y < picture.height; y++) {
        // libjpeg wants a pointer that is not const, but only reads through it. The texels of a
        // row lie side by side, so the first one's address is enough.
        JSAMPROW row = const_cast<uint8_t*>(picture.at(0, y).data());
        jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    bytes_t out(encoded, encoded + size);
    std::free(encoded);
    return out;
}
