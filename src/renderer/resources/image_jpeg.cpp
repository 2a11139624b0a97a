// Reading and writing JPEG files with libjpeg.
//
// The library's error handler may not return, and no exception may pass through C code. So every call into the library
// is made inside jpegCodec_t::attempt, which the handler leaves by longjmp; the engine's error is raised after that.
// The steps given to attempt must therefore own nothing that has a destructor.
#include "renderer/resources/image.h"
#include "renderer/resources/image_file.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

struct jpegErrors_t : jpeg_error_mgr {
    std::jmp_buf exit;
    char text[JMSG_LENGTH_MAX];

    jpegErrors_t()
    {
        jpeg_std_error(this);
        error_exit = [](j_common_ptr codec) {
            auto& self = static_cast<jpegErrors_t&>(*codec->err);
            self.format_message(codec, self.text);
            std::longjmp(self.exit, 1);
        };
        output_message = [](j_common_ptr codec) {
            char message[JMSG_LENGTH_MAX];
            codec->err->format_message(codec, message);
            R_Print("%s\n", message);
        };
    }
};

template <typename Codec>
struct jpegCodec_t : Codec {
    jpegErrors_t errors;

    jpegCodec_t() : Codec{} { this->err = &errors; }
    jpegCodec_t(const jpegCodec_t&) = delete;
    ~jpegCodec_t() { jpeg_destroy(reinterpret_cast<j_common_ptr>(static_cast<Codec*>(this))); }

    // Returns what the step does; an error of the library becomes a drop error.
    template <typename Step>
    bool attempt(const Step& step)
    {
        if (setjmp(errors.exit))
            R_DropError("%s\n", errors.text);
        return step();
    }
};

// Holds the output in one buffer. Once that is full the library overwrites it, and the result is of no use.
struct jpegDestination_t : jpeg_destination_mgr {
    std::span<uint8_t> buffer;
    bool overflowed = false;

    explicit jpegDestination_t(std::span<uint8_t> room) : buffer(room)
    {
        rewind();
        init_destination = term_destination = [](j_compress_ptr) {};
        empty_output_buffer = [](j_compress_ptr codec) -> boolean {
            auto& self = static_cast<jpegDestination_t&>(*codec->dest);
            self.overflowed = true;
            self.rewind();
            return TRUE;
        };
    }

    void rewind()
    {
        next_output_byte = buffer.data();
        free_in_buffer = buffer.size();
    }
};

} // namespace

// The whole file is on offer from the start. Asking for more suspends the decoder, which is how a short file shows.
static void JPG_SetMemorySource(jpeg_decompress_struct& codec, jpeg_source_mgr& source, byteSpan_t file)
{
    source.next_input_byte = file.data();
    source.bytes_in_buffer = file.size();
    source.init_source = source.term_source = [](j_decompress_ptr) {};
    source.fill_input_buffer = [](j_decompress_ptr) -> boolean { return FALSE; };
    source.skip_input_data = [](j_decompress_ptr reading, long count) {
        const size_t skipped = std::min(static_cast<size_t>(std::max(count, 0L)), reading->src->bytes_in_buffer);
        reading->src->next_input_byte += skipped;
        reading->src->bytes_in_buffer -= skipped;
    };
    source.resync_to_restart = jpeg_resync_to_restart;
    codec.src = &source;
}

// These two are false when the file ends first.
static bool readHeader(jpeg_decompress_struct& codec, jpeg_source_mgr& source, byteSpan_t file)
{
    jpeg_create_decompress(&codec);
    JPG_SetMemorySource(codec, source, file);
    if (jpeg_read_header(&codec, TRUE) == JPEG_SUSPENDED)
        return false;
    if (codec.out_color_space == JCS_RGB)
        codec.out_color_space = JCS_EXT_RGBA;
    jpeg_calc_output_dimensions(&codec);
    return true;
}

static bool readRows(jpeg_decompress_struct& codec, const decodedImage_t& image)
{
    if (!jpeg_start_decompress(&codec))
        return false;
    while (codec.output_scanline < codec.output_height) {
        JSAMPROW row = image.row(codec.output_scanline);
        if (jpeg_read_scanlines(&codec, &row, 1) == 0)
            return false;
    }
    jpeg_finish_decompress(&codec);
    return true;
}

decodedImage_t LoadJPG(const char* name)
{
    const rendererFile_t file(name);
    if (!file)
        return {};
    jpeg_source_mgr source;
    jpegCodec_t<jpeg_decompress_struct> codec;
    if (!codec.attempt([&] { return readHeader(codec, source, file.bytes()); }))
        return R_RefuseShortImage(name);
    if (codec.output_components != TEXEL_BYTES) {
        R_Warn("LoadJPG: illegal bytes per pixel '%d' in file '%s'\n", codec.output_components, name);
        return {};
    }

    decodedImage_t image = R_AllocDecodedImage(name, codec.output_width, codec.output_height);
    if (!image)
        return {};
    if (!codec.attempt([&] { return readRows(codec, image); }))
        return R_RefuseShortImage(name);

    // A file of four components of its own has left the last one where the alpha belongs.
    if (codec.out_color_space != JCS_EXT_RGBA) {
        for (size_t alpha = 3; alpha < image.bytes().size(); alpha += TEXEL_BYTES)
            image.pixels[alpha] = 255;
    }
    return image;
}

// False when the output did not fit.
static bool encode(jpegDestination_t& destination, int quality, int width, int height, const uint8_t* pixels)
{
    jpegCodec_t<jpeg_compress_struct> codec;
    return codec.attempt([&] {
        jpeg_create_compress(&codec);
        codec.dest = &destination;
        codec.image_width = static_cast<JDIMENSION>(width);
        codec.image_height = static_cast<JDIMENSION>(height);
        codec.input_components = TEXEL_BYTES;
        codec.in_color_space = JCS_EXT_RGBX;
        jpeg_set_defaults(&codec);
        jpeg_set_quality(&codec, quality, TRUE);
        jpeg_start_compress(&codec, TRUE);
        for (int y = height - 1; y >= 0; y--) {
            JSAMPROW row = const_cast<uint8_t*>(pixels) + y * TEXEL_BYTES * width;
            jpeg_write_scanlines(&codec, &row, 1);
        }
        jpeg_finish_compress(&codec);
        return !destination.overflowed;
    });
}

bool SaveJPG(const char* fileName, int quality, int width, int height, std::span<const uint8_t> pixels)
{
    // Only a tiny picture grows by being compressed.
    for (size_t capacity = std::max(pixels.size(), TEXEL_BYTES);; capacity *= 2) {
        const auto buffer = R_TempArray<uint8_t>(capacity);
        jpegDestination_t destination({buffer.get(), capacity});
        if (encode(destination, quality, width, height, pixels.data()))
            return ri.writeFile(fileName, buffer.get(), static_cast<int>(capacity - destination.free_in_buffer));
    }
}
