#include "platform/core/PngCodec.h"

#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/core/Debug.h"

namespace engine {
namespace {

// libpng reports errors by longjmp: the functions that call it hold no C++ objects that need
// destruction, and report failure through their result.
void Warn(png_structp, png_const_charp) {}

struct Output {
    std::vector<std::uint8_t>* bytes;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Output*>(png_get_io_ptr(png));
    out->bytes->insert(out->bytes->end(), data, data + length);
}

bool EncodeRows(const PixelImage* image, Output* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Warn);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, WriteBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG rows run from the top; the image's from the bottom.
    for (int row = image->height - 1; row >= 0; --row) png_write_row(png, const_cast<png_bytep>(image->At(0, row)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* in = static_cast<Input*>(png_get_io_ptr(png));
    if (in->size - in->at < length) png_error(png, "truncated file");
    std::memcpy(out, in->data + in->at, length);
    in->at += length;
}

// Reads the header, then (with `image` sized by the caller) the rows.
bool DecodeRows(Input* in, PixelImage* image) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Warn);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, in, ReadBytes);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > 16384 || height > 16384) png_error(png, "unsupported size");
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    image->rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int row = image->height - 1; row >= 0; --row) png_read_row(png, image->At(0, row), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

std::vector<std::uint8_t> PngCodec::Encode(const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        throw std::runtime_error("PNG: the image has no pixels to encode");
    std::vector<std::uint8_t> bytes;
    Output out{&bytes};
    if (!EncodeRows(&image, &out)) throw std::runtime_error("PNG: encoding failed");
    return bytes;
}

PixelImage PngCodec::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) throw std::runtime_error("PNG: not a PNG file");
    Input in{bytes.data(), bytes.size(), 0};
    PixelImage image;
    if (!DecodeRows(&in, &image)) throw std::runtime_error("PNG: damaged file");
    return image;
}

bool PngCodec::WriteFile(const PixelImage& image, const std::string& path) {
    try {
        const std::vector<std::uint8_t> bytes = Encode(image);
        const std::string temporary = path + ".part";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!out.flush()) throw std::runtime_error("cannot write " + temporary);
        }
        std::filesystem::rename(temporary, path);
        return true;
    } catch (const std::exception& e) {
        Debug::LogError("Cannot write the image " + path + ": " + e.what());
        return false;
    }
}

}  // namespace engine
