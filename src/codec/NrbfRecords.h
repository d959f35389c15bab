// The MS-NRBF record stream of a single text object, as the save store wraps list and
// dictionary texts: header record, string object record, message end record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Codec {

// The records of the text in a buffer whose capacity starts at 256 bytes and doubles
// until they fit; the bytes behind the records up to the capacity are zero.
std::vector<std::uint8_t> NrbfWriteString(std::string_view text);

// The text object of a record stream, or nothing when the stream is not well formed
// (every length and offset is checked against the buffer) or its root is not a text.
std::optional<std::string> NrbfReadString(std::span<const std::uint8_t> bytes);

} // namespace Codec
