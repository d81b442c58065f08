#pragma once
// Bytes shown in hexadecimal in messages and listings.
#include <string>
#include <string_view>

namespace dbase {

inline std::string hexBytes(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[c & 0xF];
    }
    return out;
}

// "0x1B"
inline std::string hexByte(unsigned char b)
{
    return "0x" + hexBytes(std::string_view(reinterpret_cast<const char*>(&b), 1));
}

} // namespace dbase
