// A cheap fingerprint of what a frame would draw: each drawing step mixes in everything its
// pixels depend on (textures by identity, vertices, colours, clears), so that a frame whose
// fingerprint equals the last drawn one's would draw the same picture and need not be drawn.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Engine {

class FrameSignature {
public:
    void Mix(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (; size >= 8; bytes += 8, size -= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes, 8);
            Word(word);
        }
        if (size > 0) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes, size);
            Word(word ^ (std::uint64_t{size} << 56));
        }
    }
    // A plain value (no padding bytes: SDL's rectangles, colours and vertices, numbers,
    // pointers).
    template <class T>
        requires std::is_trivially_copyable_v<T>
    void Mix(const T& value) {
        Mix(&value, sizeof value);
    }

    std::uint64_t value() const { return hash_; }

private:
    // MurmurHash3's step: every bit of a word reaches every bit of the hash.
    void Word(std::uint64_t word) {
        word *= 0x87c37b91114253d5ULL;
        word = std::rotl(word, 31) * 0x4cf5ad432745937fULL;
        hash_ = std::rotl(hash_ ^ word, 27) * 5 + 0x52dce729;
    }

    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

} // namespace Engine
