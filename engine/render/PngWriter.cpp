// The engine's PNG writer: rows filtered by libpng's own choice (the least sum of absolute
// differences), deflated in bands pigz's way (each band primed with the 32 KiB before it and
// ended on a byte boundary, the checksums combined), so that bands compress side by side and
// still make one zlib stream.
#include "engine/render/PngWriter.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <SDL_image.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <zlib.h>

#include <atomic>
#include <system_error>
#include <thread>
#endif

namespace Engine {
namespace {

#ifndef __EMSCRIPTEN__

using Bytes = std::vector<std::uint8_t>;

// Runs job(0) .. job(count - 1) on up to `threads` threads, this one included; what has no
// thread to be had runs here. False when a job threw (out of memory): the rest still run.
template <typename Job>
bool ForEach(std::size_t count, unsigned threads, const Job& job) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> threw{false};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) try {
                job(i);
            } catch (const std::exception&) {
                threw = true;
            }
    };
    std::vector<std::thread> workers;
    const std::size_t extra = std::min<std::size_t>(count, threads) - (count ? 1 : 0);
    try {
        workers.reserve(extra);
        for (std::size_t i = 0; i < extra; ++i) workers.emplace_back(work);
    } catch (const std::exception&) {
    }
    work();
    for (auto& worker : workers) worker.join();
    return !threw;
}

// libpng's measure of a filtered byte: read as signed, its magnitude.
inline std::uint32_t Weight(std::uint8_t filtered) {
    return static_cast<std::uint32_t>(std::abs(static_cast<int>(static_cast<std::int8_t>(filtered))));
}

// The Paeth predictor, without branches so that the loops over a row vectorise.
inline int Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int takeB = pb <= pc, takeA = (pa <= pb) & (pa <= pc);
    const int bOrC = c + takeB * (b - c);
    return bOrC + takeA * (a - bOrC);
}

enum Filter : std::uint8_t { kNone, kSub, kUp, kAverage, kPaeth };

// The byte that filter makes of x, with a to its left, b above and c above left.
inline std::uint8_t Filtered(Filter filter, int x, int a, int b, int c) {
    switch (filter) {
    case kNone: return static_cast<std::uint8_t>(x);
    case kSub: return static_cast<std::uint8_t>(x - a);
    case kUp: return static_cast<std::uint8_t>(x - b);
    case kAverage: return static_cast<std::uint8_t>(x - ((a + b) >> 1));
    case kPaeth: break;
    }
    return static_cast<std::uint8_t>(x - Paeth(a, b, c));
}

template <std::size_t bpp, Filter filter>
void WriteFiltered(const std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::uint8_t* out) {
    for (std::size_t i = 0; i < bpp; ++i) out[i] = Filtered(filter, row[i], 0, prior[i], 0);
    for (std::size_t i = bpp; i < bytes; ++i)
        out[i] = Filtered(filter, row[i], row[i - bpp], prior[i], prior[i - bpp]);
}

// Filters one row into out (its filter type, then the row): each of the five filters is
// weighed and the lightest wins, the earlier one on a tie, as libpng chooses. `prior` is the
// row above, all zeros for the first.
template <std::size_t bpp>
void FilterRow(const std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes, std::uint8_t* out) {
    std::uint32_t none = 0, sub = 0, up = 0, average = 0, paeth = 0;
    for (std::size_t i = 0; i < bpp; ++i) {
        const int x = row[i], b = prior[i];
        none += Weight(static_cast<std::uint8_t>(x));
        sub += Weight(static_cast<std::uint8_t>(x));
        up += Weight(static_cast<std::uint8_t>(x - b));
        average += Weight(static_cast<std::uint8_t>(x - (b >> 1)));
        paeth += Weight(static_cast<std::uint8_t>(x - b));
    }
    for (std::size_t i = bpp; i < bytes; ++i) {
        const int x = row[i], a = row[i - bpp], b = prior[i], c = prior[i - bpp];
        none += Weight(static_cast<std::uint8_t>(x));
        sub += Weight(static_cast<std::uint8_t>(x - a));
        up += Weight(static_cast<std::uint8_t>(x - b));
        average += Weight(static_cast<std::uint8_t>(x - ((a + b) >> 1)));
        paeth += Weight(static_cast<std::uint8_t>(x - Paeth(a, b, c)));
    }
    const std::array<std::uint32_t, 5> weights{none, sub, up, average, paeth};
    Filter best = kNone;
    for (std::uint8_t filter = kSub; filter <= kPaeth; ++filter)
        if (weights[filter] < weights[best]) best = static_cast<Filter>(filter);
    out[0] = best;
    switch (best) {
    case kNone: std::memcpy(out + 1, row, bytes); break;
    case kSub: WriteFiltered<bpp, kSub>(row, prior, bytes, out + 1); break;
    case kUp: WriteFiltered<bpp, kUp>(row, prior, bytes, out + 1); break;
    case kAverage: WriteFiltered<bpp, kAverage>(row, prior, bytes, out + 1); break;
    case kPaeth: WriteFiltered<bpp, kPaeth>(row, prior, bytes, out + 1); break;
    }
}

// One band of the filtered rows as raw deflate, primed with what precedes it; every band but
// the last ends with a sync flush, so the next one's blocks follow on a byte boundary.
bool DeflateBand(const std::uint8_t* data, std::size_t begin, std::size_t end, bool last, Bytes& out) {
    z_stream stream{};
    // libpng's defaults: level 6, the whole window, filtered data.
    if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK) return false;
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&stream, deflateEnd);
    const std::size_t primed = std::min<std::size_t>(begin, 32768);
    if (primed && deflateSetDictionary(&stream, data + begin - primed, static_cast<uInt>(primed)) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(data + begin);
    stream.avail_in = static_cast<uInt>(end - begin);
    out.resize(deflateBound(&stream, static_cast<uLong>(end - begin)) + 16);
    for (;;) {
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        if (result == Z_STREAM_END || (!last && result == Z_OK && stream.avail_out > 0)) break;
        if (result != Z_OK && result != Z_BUF_ERROR) return false;
        out.resize(out.size() * 2);
    }
    out.resize(stream.total_out);
    return true;
}

void PutBig(std::string& png, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutChunk(std::string& png, const char* type, const std::uint8_t* data, std::size_t size,
              const std::uint8_t* tail = nullptr, std::size_t tailSize = 0,
              const std::uint8_t* head = nullptr, std::size_t headSize = 0) {
    PutBig(png, static_cast<std::uint32_t>(headSize + size + tailSize));
    const std::size_t start = png.size();
    png.append(type, 4);
    if (headSize) png.append(reinterpret_cast<const char*>(head), headSize);
    if (size) png.append(reinterpret_cast<const char*>(data), size);
    if (tailSize) png.append(reinterpret_cast<const char*>(tail), tailSize);
    const auto* typed = reinterpret_cast<const Bytef*>(png.data() + start);
    PutBig(png, static_cast<std::uint32_t>(crc32(0L, typed, static_cast<uInt>(png.size() - start))));
}

// The surface in the byte order the file's rows have, converted when it isn't (false, with
// why, when it can't be), and locked while it is read. SDL_image turns a surface without
// alpha into RGB24 and any other into RGBA32; so does this.
struct Rows {
    SDL_Surface* surface = nullptr;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> converted{nullptr, SDL_FreeSurface};
    bool locked = false;
    ~Rows() {
        if (locked) SDL_UnlockSurface(surface);
    }
};

bool Open(SDL_Surface* source, bool alpha, Rows& rows, std::string& error) {
    const Uint32 wanted = alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    rows.surface = source;
    if (source->format->format != wanted) {
        rows.converted.reset(SDL_ConvertSurfaceFormat(source, wanted, 0));
        if (!rows.converted) {
            error = SDL_GetError();
            return false;
        }
        rows.surface = rows.converted.get();
    }
    if (SDL_MUSTLOCK(rows.surface)) {
        if (SDL_LockSurface(rows.surface) != 0) {
            error = SDL_GetError();
            return false;
        }
        rows.locked = true;
    }
    return true;
}

#endif

// Writes the bytes to a temporary file beside the target, flushes it and renames it over the
// target; nothing stays behind on an error. `write` fills the open temporary file.
template <typename Write>
bool WriteBeside(const std::filesystem::path& file, std::string& error, const Write& write) {
    std::string part = file.string() + ".capture-XXXXXX";
    const int fd = ::mkstemp(part.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // A file written over keeps who may read it; a new one gets the usual mode.
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, (0666 & ~mask) | 0600);
    }
    bool written = write(fd, part);
    if (written && ::fsync(fd) != 0) {
        error = std::strerror(errno);
        written = false;
    }
    if (::close(fd) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    if (written && ::rename(part.c_str(), file.c_str()) != 0) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written) ::unlink(part.c_str());
    return written;
}

bool EncodeInto(SDL_Surface* surface, std::string& png, std::string& error, unsigned threads) {
#ifdef __EMSCRIPTEN__
    (void)surface, (void)png, (void)threads;
    error = "no PNG encoder in this build";
    return false;
#else
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        error = "an empty picture";
        return false;
    }
    if (surface->format->palette) {
        error = "a picture with a palette";
        return false;
    }
    const bool alpha = SDL_ISPIXELFORMAT_ALPHA(surface->format->format);
    Rows rows;
    if (!Open(surface, alpha, rows, error)) return false;

    const std::size_t bpp = alpha ? 4 : 3;
    const std::size_t width = static_cast<std::size_t>(rows.surface->w);
    const std::size_t height = static_cast<std::size_t>(rows.surface->h);
    const std::size_t rowBytes = width * bpp;
    const std::size_t stride = rowBytes + 1;
    const std::size_t bandRows = std::max<std::size_t>(1, PngWriter::kBandBytes / stride);
    const std::size_t bands = (height + bandRows - 1) / bandRows;
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());

    const auto* pixels = static_cast<const std::uint8_t*>(rows.surface->pixels);
    const std::size_t pitch = static_cast<std::size_t>(rows.surface->pitch);
    // Left unset here: every byte is filtered into it, by the workers, page by page.
    const std::unique_ptr<std::uint8_t[]> filtered(new std::uint8_t[stride * height]);
    const Bytes zeros(rowBytes, 0);
    // All bands are filtered first: a band's dictionary is the filtered end of the one before.
    ForEach(bands, threads, [&](std::size_t band) {  // filtering allocates nothing
        const std::size_t last = std::min(height, (band + 1) * bandRows);
        for (std::size_t y = band * bandRows; y < last; ++y) {
            const std::uint8_t* row = pixels + y * pitch;
            const std::uint8_t* prior = y ? row - pitch : zeros.data();
            std::uint8_t* out = filtered.get() + y * stride;
            if (alpha) FilterRow<4>(row, prior, rowBytes, out);
            else FilterRow<3>(row, prior, rowBytes, out);
        }
    });
    std::vector<Bytes> deflated(bands);
    std::vector<uLong> checksums(bands);
    std::atomic<bool> failed{false};
    const bool ran = ForEach(bands, threads, [&](std::size_t band) {
        const std::size_t begin = band * bandRows * stride;
        const std::size_t end = std::min(height, (band + 1) * bandRows) * stride;
        checksums[band] = adler32(1L, filtered.get() + begin, static_cast<uInt>(end - begin));
        if (!DeflateBand(filtered.get(), begin, end, band + 1 == bands, deflated[band])) failed = true;
    });
    if (failed || !ran) {
        error = ran ? "the compressor failed" : "out of memory";
        return false;
    }

    std::size_t size = 8 + 25 + 12;  // signature, IHDR, IEND
    for (const auto& band : deflated) size += band.size() + 12;
    png.clear();
    png.reserve(size + 6);  // the stream's head and checksum
    png.append("\x89PNG\r\n\x1a\n", 8);
    std::uint8_t header[13] = {};
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        header[4 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    header[8] = 8;  // bits per channel
    header[9] = alpha ? 6 : 2;  // RGBA or RGB; compression, filter and interlace methods 0
    PutChunk(png, "IHDR", header, sizeof header);
    // The zlib stream's header (deflate, 32 KiB window, the default level), then one IDAT a
    // band, the last one ending with the whole stream's checksum.
    const std::uint8_t streamHead[2] = {0x78, 0x9C};
    uLong checksum = checksums[0];
    for (std::size_t band = 1; band < bands; ++band) {
        const std::size_t begin = band * bandRows * stride;
        const std::size_t end = std::min(height, (band + 1) * bandRows) * stride;
        checksum = adler32_combine(checksum, checksums[band], static_cast<z_off_t>(end - begin));
    }
    std::uint8_t streamTail[4];
    for (int i = 0; i < 4; ++i) streamTail[i] = static_cast<std::uint8_t>(checksum >> (24 - 8 * i));
    for (std::size_t band = 0; band < bands; ++band) {
        const bool lastBand = band + 1 == bands;
        PutChunk(png, "IDAT", deflated[band].data(), deflated[band].size(), lastBand ? streamTail : nullptr,
                 lastBand ? sizeof streamTail : 0, band == 0 ? streamHead : nullptr, band == 0 ? sizeof streamHead : 0);
    }
    PutChunk(png, "IEND", nullptr, 0);
    return true;
#endif
}

} // namespace

bool PngWriter::Encode(SDL_Surface* surface, std::string& png, std::string& error, unsigned threads) {
    try {
        return EncodeInto(surface, png, error, threads);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return false;
    }
}

bool PngWriter::Save(SDL_Surface* surface, const std::filesystem::path& file, std::string& error, unsigned threads) {
    std::string png;
    bool encoded = false;
#ifndef __EMSCRIPTEN__
    if (surface && surface->format->palette) {
        // The desktop has no SDL_image: a palette picture is written as the colours it shows.
        const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> colours(
            SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
        if (!colours) {
            error = SDL_GetError();
            return false;
        }
        if (!Encode(colours.get(), png, error, threads)) return false;
        encoded = true;
    } else if (surface) {
        if (!Encode(surface, png, error, threads)) return false;
        encoded = true;
    }
#else
    (void)threads;
#endif
    return WriteBeside(file, error, [&](int fd, const std::string& part) {
        if (!encoded) {
#ifdef __EMSCRIPTEN__
            // The page has no encoder of ours: SDL_image writes, into the temporary file all the same.
            if (!surface || IMG_SavePNG(surface, part.c_str()) != 0) {
                error = surface ? IMG_GetError() : "no picture";
                return false;
            }
            return true;
#else
            (void)part;
            error = "no picture";
            return false;
#endif
        }
        for (std::size_t done = 0; done < png.size();) {
            const ssize_t wrote = ::write(fd, png.data() + done, png.size() - done);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) {
                error = wrote < 0 ? std::strerror(errno) : "nothing written";
                return false;
            }
            done += static_cast<std::size_t>(wrote);
        }
        return true;
    });
}

} // namespace Engine
