// A 32-bit set of flags.
#pragma once

#include <cstdint>
#include <string>

namespace Client::Framework {

class BitFlag {
public:
    std::int32_t Get() const { return flag; }
    void Set(std::int32_t _flag) { flag = _flag; }
    void Add(std::int32_t _flag) { flag |= _flag; }
    void Remove(std::int32_t _flag) { flag &= ~_flag; }
    // Whether any of the given bits is set.
    bool IsContain(std::int32_t _flag) const { return (flag & _flag) != 0; }
    bool IsEqual(std::int32_t _flag) const { return flag == _flag; }
    // 32 characters '0' or '1', the most significant bit first.
    std::string ToString() const;

    std::int32_t flag = 0;
};

} // namespace Client::Framework
