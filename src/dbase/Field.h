#pragma once
// A column of a table as the record bytes hold it.
#include <cstdint>
#include <string>

namespace dbase {

struct Field {
    std::string name;         // as stored (ASCII, upper case in the tables we make)
    char type = 'C';          // C N F D L M B G I + @ O
    std::uint16_t length = 0; // a character column may be longer than 255 (see DbfFile)
    std::uint8_t decimals = 0;
    std::uint32_t offset = 0; // within the record; byte 0 of a record is the deletion flag
};

} // namespace dbase
