#pragma once
// The code page of a table's text bytes, converted to and from UTF-8 where the engine meets the program.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace dbase {

class CodePage {
public:
    // The table's language driver id (header byte 29). 0 means "not set": the BDE's default ANSI
    // driver, Windows-1252. Any other id we have no table for is refused.
    static CodePage fromLdid(std::uint8_t ldid, const std::string& file);
    // A level-7 language driver name such as "db852hdc" or "DBWINUS0"; empty falls back like LDID 0.
    static CodePage fromDriverName(const std::string& driver, const std::string& file);
    static CodePage windows1252();

    const char* name() const { return name_; }
    // The LDID we write for this code page when we create a table.
    std::uint8_t ldid() const { return ldid_; }

    std::string toUtf8(std::string_view bytes) const;
    // UPPER() of the index expressions: every letter whose upper-case form the code page holds
    // becomes that form (ñ → Ñ, á → Á in Windows-1252 and in the DOS pages that have Á); the rest
    // stays.
    void toUpper(std::string& bytes) const;
    // Refuses (DbaseError naming the file) text with a character the code page cannot hold, or bad UTF-8.
    std::string fromUtf8(std::string_view text, const std::string& file) const;

    bool operator==(const CodePage& other) const { return high_ == other.high_; }

private:
    using HighHalf = std::array<char16_t, 128>; // bytes 0x80-0xFF; 0x00-0x7F are ASCII everywhere
    static CodePage named(const std::string& codePage);
    CodePage(const char* name, std::uint8_t ldid, const HighHalf* high) : name_(name), ldid_(ldid), high_(high) {}

    const char* name_;
    std::uint8_t ldid_;
    const HighHalf* high_;
};

} // namespace dbase
