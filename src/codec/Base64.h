// Base64 (RFC 4648, standard alphabet, with padding).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Codec {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
// The decoded bytes, or nothing when the text is not valid Base64.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

} // namespace Codec
