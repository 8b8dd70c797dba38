/*
 * Writes a pixel buffer out as a PNG and reads picture files back in as RGBA. Saving has two
 * stages: SDL_image encodes into a string through a small custom stream, and that string then goes
 * to disk with plain POSIX calls. Loading decodes with SDL_image, converts to one pixel format and
 * packs the rows. Both report failure by returning false with a reason in `error`.
 */
#include "engine/Render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

namespace Engine {

namespace {

// An SDL stream that appends what is written to a string.
SDL_RWops* MemoryWriter(std::string& out) {
    // The stream holds only a pointer to `out`, so the string has to outlive it.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        // Only "where am I" is answered; the encoder writes straight through.
        const auto size = static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
        // Bytes are only appended, so position and size are the same number. With 100 bytes
        // written, a zero offset from the current position or the end gives 100, as does an
        // absolute seek to 100; other seeks fail.
        if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return size;
        if (whence == RW_SEEK_SET && offset == size) return size;
        return SDL_SetError("the picture is encoded front to back");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // SDL expects the number of objects written, not of bytes.
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

bool WriteFile(const std::string& path, const std::string& bytes, std::string& error) {
    // Opening already empties an existing file, so Save gets here only after the encoding has
    // succeeded.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string_view rest(bytes);
    while (!rest.empty()) {
        // One call may take fewer bytes than asked: if 4 of 10 are taken, the next round offers
        // the other 6.
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of zero sets no errno, so it is reported as a full disk. The text is built
            // before close, which could overwrite errno.
            error = "cannot write " + path + ": " + std::strerror(n < 0 ? errno : ENOSPC);
            ::close(fd);
            return false;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    // Some file systems report a delayed write error only on close.
    if (::close(fd) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool PngFile::Save(const std::string& path, const PixelBuffer& image, std::string& error) {
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    // SDL trusts the dimensions and would read past a shorter vector: 2 x 3 pixels need exactly 24
    // bytes.
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "no picture to write";
        return false;
    }
    // SDL only reads the pixels here; the surface borrows them without copying.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    // Encoded in memory first and then written with every call checked: SDL's file writer drops
    // the error of its last, buffered write, so a full disk (or /dev/full) looked like success.
    std::string png;
    SDL_RWops* memory = MemoryWriter(png);
    const bool encoded = memory && IMG_SavePNG_RW(surface, memory, /*freedst=*/1) == 0;
    if (!encoded) error = std::string("cannot encode the picture: ") + IMG_GetError();
    SDL_FreeSurface(surface);
    return encoded && WriteFile(path, png, error);
}

bool PngFile::Load(const std::string& path, PixelBuffer& out, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = "cannot read " + path + ": " + IMG_GetError();
        return false;
    }
    // The decoded picture may be palettised or have no alpha. RGBA32 means bytes in the order R,
    // G, B, A on any endianness, as PixelBuffer stores them.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = "cannot convert " + path + ": " + SDL_GetError();
        return false;
    }
    PixelBuffer image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Rows are copied one at a time because the surface's pitch may include padding, while
    // PixelBuffer rows are packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.rgba[static_cast<std::size_t>(y) * rgba->w * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    // Assigned only once everything has succeeded, so a failed load leaves `out` as it was.
    out = std::move(image);
    return true;
}

}  // namespace Engine
