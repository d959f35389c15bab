// MD5 (RFC 1321) and AES-128-CBC (FIPS 197, no padding) in plain C++, for the web build,
// which has no OpenSSL: the same bytes as the desktop's OpenSSL results.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Codec::Small {

std::array<std::uint8_t, 16> Md5(std::string_view bytes);

// One pass over whole 16-byte blocks; false when `in` is not whole blocks.
bool Aes128Cbc(bool encrypt, std::span<const std::uint8_t, 16> key, std::span<const std::uint8_t, 16> iv,
               std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out);

} // namespace Codec::Small
