/*
 * Writes the flags as fixed-width binary text, so 5 ends in "0101".
 */
#include "framework/core/BitFlag.h"

#include <bitset>

namespace Client::Framework {

std::string BitFlag::ToString() const { return std::bitset<32>(static_cast<std::uint32_t>(flag)).to_string(); }

} // namespace Client::Framework
