// Writes and reads the .NET binary-formatter record stream of one text object: the wrapping
// the save store puts around list and dictionary texts before they are Base64-encoded.
#include "codec/NrbfRecords.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Codec {

namespace {

constexpr std::uint8_t kSerializedStreamHeader = 0;
constexpr std::uint8_t kBinaryObjectString = 6;
constexpr std::uint8_t kMessageEnd = 11;

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kHeaderId = -1;
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;

constexpr std::size_t kInitialCapacity = 256;
constexpr int kMaxLengthPrefixBytes = 5;

// A byte buffer whose capacity starts at 256 and doubles on overflow. The whole buffer,
// zero tail included, is the result: stored texts have always carried that tail.
class Writer {
public:
    Writer() : buffer_(kInitialCapacity, 0) {}

    void Byte(std::uint8_t value) { Bytes(&value, 1); }

    void Int32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        const std::uint8_t le[4] = {
            static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
        Bytes(le, 4);
    }

    // 7 bits at a time, low bits first; the high bit says another byte follows.
    void LengthPrefix(std::uint32_t length) {
        while (length >= 0x80) {
            Byte(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        Byte(static_cast<std::uint8_t>(length));
    }

    void Bytes(const void* data, std::size_t count) {
        std::size_t capacity = buffer_.size();
        while (capacity - size_ < count) {
            capacity *= 2;
        }
        if (capacity != buffer_.size()) {
            buffer_.resize(capacity, 0);
        }
        const auto* from = static_cast<const std::uint8_t*>(data);
        std::copy(from, from + count, buffer_.begin() + static_cast<std::ptrdiff_t>(size_));
        size_ += count;
    }

    std::vector<std::uint8_t> Take() && { return std::move(buffer_); }

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t size_ = 0;
};

// Reads fields front to back; every read checks the remaining length first and a failed
// read leaves the reader failed, so callers test once per record.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Byte(std::uint8_t& value) {
        if (bytes_.size() - pos_ < 1) {
            return false;
        }
        value = bytes_[pos_++];
        return true;
    }

    bool Int32(std::int32_t& value) {
        if (bytes_.size() - pos_ < 4) {
            return false;
        }
        const std::uint32_t bits = std::uint32_t{bytes_[pos_]} |
                                   (std::uint32_t{bytes_[pos_ + 1]} << 8) |
                                   (std::uint32_t{bytes_[pos_ + 2]} << 16) |
                                   (std::uint32_t{bytes_[pos_ + 3]} << 24);
        value = static_cast<std::int32_t>(bits);
        pos_ += 4;
        return true;
    }

    // A length prefix of at most five bytes whose value is a non-negative int32.
    bool LengthPrefix(std::uint32_t& length) {
        std::uint32_t value = 0;
        for (int i = 0; i < kMaxLengthPrefixBytes; ++i) {
            std::uint8_t part = 0;
            if (!Byte(part)) {
                return false;
            }
            value |= static_cast<std::uint32_t>(part & 0x7F) << (7 * i);
            if ((part & 0x80) == 0) {
                // The fifth byte carries bits 28..34; only 28..30 fit a non-negative int32.
                if (i == kMaxLengthPrefixBytes - 1 && part > 0x07) {
                    return false;
                }
                length = value;
                return true;
            }
        }
        return false;
    }

    bool String(std::string& text) {
        std::uint32_t length = 0;
        if (!LengthPrefix(length) || bytes_.size() - pos_ < length) {
            return false;
        }
        const auto* first = reinterpret_cast<const char*>(bytes_.data() + pos_);
        text.assign(first, length);
        pos_ += length;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

} // namespace

std::vector<std::uint8_t> NrbfWriteString(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("text too long for a record stream");
    }
    Writer writer;
    writer.Byte(kSerializedStreamHeader);
    writer.Int32(kRootId);
    writer.Int32(kHeaderId);
    writer.Int32(kMajorVersion);
    writer.Int32(kMinorVersion);

    writer.Byte(kBinaryObjectString);
    writer.Int32(kRootId);
    writer.LengthPrefix(static_cast<std::uint32_t>(text.size()));
    writer.Bytes(text.data(), text.size());

    writer.Byte(kMessageEnd);
    return std::move(writer).Take();
}

std::optional<std::string> NrbfReadString(std::span<const std::uint8_t> bytes) {
    Reader reader(bytes);
    std::uint8_t type = 0;
    std::int32_t rootId = 0;
    std::int32_t headerId = 0;
    std::int32_t major = 0;
    std::int32_t minor = 0;
    if (!reader.Byte(type) || type != kSerializedStreamHeader || !reader.Int32(rootId) ||
        !reader.Int32(headerId) || !reader.Int32(major) || !reader.Int32(minor) ||
        major != kMajorVersion || minor != kMinorVersion) {
        return std::nullopt;
    }

    // Texts other than the root are allowed and skipped; a second root is not.
    std::optional<std::string> root;
    for (;;) {
        if (!reader.Byte(type)) {
            return std::nullopt; // no MessageEnd
        }
        if (type == kMessageEnd) {
            return root; // the zero tail behind it is the writer's padding
        }
        if (type != kBinaryObjectString) {
            return std::nullopt;
        }
        std::int32_t objectId = 0;
        std::string text;
        if (!reader.Int32(objectId) || !reader.String(text)) {
            return std::nullopt;
        }
        if (objectId == rootId) {
            if (root) {
                return std::nullopt;
            }
            root = std::move(text);
        }
    }
}

} // namespace Codec
