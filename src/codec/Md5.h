// MD5 digests (RFC 1321) through OpenSSL's EVP interface.
#pragma once

#include <string>
#include <string_view>

namespace Codec {

// The 32 lowercase hexadecimal digits of the MD5 of the bytes of the text.
std::string Md5Hex(std::string_view bytes);

} // namespace Codec
