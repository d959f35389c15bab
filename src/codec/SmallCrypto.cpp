// Straightforward forms of the two algorithms, chosen for size over speed: the page digests
// a few short records a save and deciphers master texts once.
#include "codec/SmallCrypto.h"

#include <bit>
#include <cstring>

namespace Codec::Small {
namespace {

// Computes MD5 digests and runs AES-128 in CBC mode with integer arithmetic and lookup tables,
// keeping nothing between calls. Md5 feeds 64-byte blocks to Md5Block, which folds each into four
// running words, then pads the tail and writes the words out low byte first. Aes128Cbc expands the
// key once into eleven round keys and takes the input 16 bytes at a time through EncryptBlock or
// DecryptBlock, carrying the previous ciphertext block along as the chain.
constexpr std::uint32_t kMd5K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// Four rotation amounts per round, picked by round * 4 + i % 4: step 21 lies in round 1 and takes
// entry 5, a rotation by 9.
constexpr int kMd5Shift[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// Reads exactly 64 bytes from the block and updates the state in place, so blocks must come in
// message order.
void Md5Block(std::uint32_t state[4], const std::uint8_t* block) {
    std::uint32_t m[16];
    // Words are built byte by byte, low byte first, so the digest depends on neither the host's
    // byte order nor the block's alignment.
    for (int i = 0; i < 16; ++i)
        m[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8 | std::uint32_t(block[4 * i + 2]) << 16 |
               std::uint32_t(block[4 * i + 3]) << 24;
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        const int round = i / 16;
        // g picks the message word. Each round uses all sixteen words once in its own order; round
        // 1 starts with 1, 6, 11, 0.
        if (round == 0) f = (b & c) | (~b & d), g = i;
        else if (round == 1) f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
        else if (round == 2) f = b ^ c ^ d, g = (3 * i + 5) % 16;
        else f = c ^ (b | ~d), g = (7 * i) % 16;
        // The sum must wrap at 32 bits, hence unsigned words. It is taken before the shuffle below
        // because it needs the old a.
        const std::uint32_t rotated = std::rotl(a + f + kMd5K[i] + m[g], kMd5Shift[round * 4 + i % 4]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

constexpr std::uint8_t kSbox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76, 0xca, 0x82, 0xc9,
    0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0, 0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f,
    0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15, 0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07,
    0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75, 0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3,
    0x29, 0xe3, 0x2f, 0x84, 0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58,
    0xcf, 0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8, 0x51, 0xa3,
    0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2, 0xcd, 0x0c, 0x13, 0xec, 0x5f,
    0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73, 0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88,
    0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb, 0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac,
    0x62, 0x91, 0x95, 0xe4, 0x79, 0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a,
    0xae, 0x08, 0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a, 0x70,
    0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e, 0xe1, 0xf8, 0x98, 0x11,
    0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf, 0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42,
    0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16};

using Block = std::array<std::uint8_t, 16>;
using RoundKeys = std::array<Block, 11>;

// Doubling in AES's byte field: a bit shifted out of the top is folded back with 0x1b, so 0x80
// becomes 0x1b.
std::uint8_t Times2(std::uint8_t x) { return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

// Shift-and-add multiplication with XOR as the addition: y = 3 gives x ^ Times2(x), so 0x57 times
// 3 is 0x57 ^ 0xae = 0xf9.
std::uint8_t Multiply(std::uint8_t x, std::uint8_t y) {
    std::uint8_t product = 0;
    for (; y; y >>= 1, x = Times2(x))
        if (y & 1) product ^= x;
    return product;
}

RoundKeys Expand(std::span<const std::uint8_t, 16> key) {
    RoundKeys keys{};
    std::memcpy(keys[0].data(), key.data(), 16);
    std::uint8_t rcon = 1;
    for (int round = 1; round <= 10; ++round) {
        const Block& prev = keys[round - 1];
        Block& next = keys[round];
        // The previous key's last column, rotated up by one byte and substituted; only the first
        // column of the new key uses it directly.
        std::uint8_t t[4] = {kSbox[prev[13]], kSbox[prev[14]], kSbox[prev[15]], kSbox[prev[12]]};
        t[0] ^= rcon;
        // Runs 1, 2, 4 up to 0x80, then wraps through the field to 0x1b and 0x36 for rounds 9 and
        // 10.
        rcon = Times2(rcon);
        // Bytes from 4 on read next[i - 4], written earlier in this same loop, so i has to ascend.
        for (int i = 0; i < 16; ++i) next[i] = prev[i] ^ (i < 4 ? t[i] : next[i - 4]);
    }
    return keys;
}

void AddRoundKey(Block& s, const Block& k) {
    for (int i = 0; i < 16; ++i) s[i] ^= k[i];
}

// The state is column-major: byte r + 4c is row r of column c.
void ShiftRows(Block& s, bool inverse) {
    // Reads go to a copy because the moves overlap. Row 0 stays put; in row 1, s[1] takes t[5]
    // forwards and t[13] inversely.
    Block t = s;
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < 4; ++c) s[r + 4 * c] = t[r + 4 * ((c + (inverse ? 4 - r : r)) % 4)];
}

void MixColumns(Block& s, bool inverse) {
    const std::uint8_t m[4] = {static_cast<std::uint8_t>(inverse ? 14 : 2), static_cast<std::uint8_t>(inverse ? 11 : 3),
                               static_cast<std::uint8_t>(inverse ? 13 : 1), static_cast<std::uint8_t>(inverse ? 9 : 1)};
    for (int c = 0; c < 4; ++c) {
        const std::uint8_t* col = &s[4 * c];
        // Each output byte needs all four bytes of the column, so the column is overwritten only
        // once out is complete.
        std::uint8_t out[4];
        for (int r = 0; r < 4; ++r)
            out[r] = Multiply(col[r], m[0]) ^ Multiply(col[(r + 1) % 4], m[1]) ^ Multiply(col[(r + 2) % 4], m[2]) ^
                     Multiply(col[(r + 3) % 4], m[3]);
        std::memcpy(&s[4 * c], out, 4);
    }
}

void EncryptBlock(Block& s, const RoundKeys& keys) {
    AddRoundKey(s, keys[0]);
    for (int round = 1; round <= 10; ++round) {
        for (auto& b : s) b = kSbox[b];
        ShiftRows(s, false);
        // The last round has no column mixing, which is why DecryptBlock skips it at round 0.
        if (round != 10) MixColumns(s, false);
        AddRoundKey(s, keys[round]);
    }
}

// Undoes EncryptBlock step by step from the last round key to the first. The key is removed before
// the columns are unmixed, because encryption mixed them before adding it.
void DecryptBlock(Block& s, const RoundKeys& keys, const std::uint8_t* inverseSbox) {
    AddRoundKey(s, keys[10]);
    for (int round = 9; round >= 0; --round) {
        ShiftRows(s, true);
        for (auto& b : s) b = inverseSbox[b];
        AddRoundKey(s, keys[round]);
        if (round != 0) MixColumns(s, true);
    }
}

} // namespace

std::array<std::uint8_t, 16> Md5(std::string_view bytes) {
    std::uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // Length rounded down to full blocks: 150 bytes give 128 here and a rest of 22.
    std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t i = 0; i < whole; i += 64) Md5Block(state, data + i);
    std::uint8_t tail[128] = {};
    const std::size_t rest = bytes.size() - whole;
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (rest) std::memcpy(tail, data + whole, rest);
    tail[rest] = 0x80;
    // The 0x80 marker and the 8-byte length must fit behind the rest: 55 bytes fill one block
    // exactly, 56 need a second.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i) tail[tailSize - 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    for (std::size_t i = 0; i < tailSize; i += 64) Md5Block(state, tail + i);
    std::array<std::uint8_t, 16> digest{};
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (8 * (i % 4)));
    return digest;
}

bool Aes128Cbc(bool encrypt, std::span<const std::uint8_t, 16> key, std::span<const std::uint8_t, 16> iv,
               std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
    // Refused before out is touched. Empty input passes and leaves out empty.
    if (in.size() % 16 != 0) return false;
    const RoundKeys keys = Expand(key);
    std::uint8_t inverseSbox[256];
    // The S-box holds every byte value once, so this fills all 256 entries.
    for (int i = 0; i < 256; ++i) inverseSbox[kSbox[i]] = static_cast<std::uint8_t>(i);
    Block chain;
    std::memcpy(chain.data(), iv.data(), 16);
    // Resizing can move the storage, so in must not view out unless out already has this size.
    out.resize(in.size());
    for (std::size_t offset = 0; offset < in.size(); offset += 16) {
        Block block;
        std::memcpy(block.data(), in.data() + offset, 16);
        if (encrypt) {
            AddRoundKey(block, chain);
            EncryptBlock(block, keys);
            chain = block;
        } else {
            // The ciphertext is kept because DecryptBlock overwrites the block and the next block
            // is chained to it.
            const Block sealed = block;
            DecryptBlock(block, keys, inverseSbox);
            AddRoundKey(block, chain);
            chain = sealed;
        }
        std::memcpy(out.data() + offset, block.data(), 16);
    }
    return true;
}

} // namespace Codec::Small
