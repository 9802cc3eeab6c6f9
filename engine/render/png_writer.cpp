/*
 * Encodes a picture as a PNG in memory and hands the finished bytes to writeOutputFile in one go.
 * writePng wraps the pixels in an SDL surface and gives SDL_image a stream whose write callback
 * appends to a local string. The output is touched only after encoding succeeds, so a failed
 * encoding leaves it alone.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <string>

#include "engine/platform.h"
#include "engine/render/screen_capture.h"

namespace engine {

namespace {
// An SDL stream that appends what is written to a string: the PNG is made in memory and then
// written out as an output file (which may be a pipe or standard output).
size_t appendToString(SDL_RWops* ops, const void* data, size_t size, size_t count) {
    static_cast<std::string*>(ops->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    // SDL counts items here, not bytes; a number below count would signal a failed write.
    return count;
}
Sint64 noSize(SDL_RWops*) {
    return -1;
}
Sint64 noSeek(SDL_RWops*, Sint64, int) {
    return -1;
}
size_t noRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}
int closeStream(SDL_RWops* ops) {
    SDL_FreeRW(ops);
    return 0;
}
} // namespace

bool writePng(const CpuImage& image, const std::filesystem::path& file, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // The cast makes the product a size_t; a 2 × 3 picture needs at least 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return fail("no picture to write");
    // The surface borrows the image's pixels, so freeing it leaves them intact.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return fail(SDL_GetError());
    std::string bytes;
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        SDL_FreeSurface(surface);
        return fail(SDL_GetError());
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &bytes;
    stream->size = noSize;
    stream->seek = noSeek;
    stream->read = noRead;
    stream->write = appendToString;
    stream->close = closeStream;
    // The final 1 makes SDL_image close the stream, and closeStream frees it, so no release
    // follows here.
    const int rc = IMG_SavePNG_RW(surface, stream, 1);
    SDL_FreeSurface(surface);
    if (rc != 0) return fail(std::string("cannot make the PNG for ") + file.string() + ": " + IMG_GetError());
    std::string why;
    if (!writeOutputFile(file.string(), bytes, &why)) return fail(why);
    return true;
}

} // namespace engine
