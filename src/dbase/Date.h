#pragma once
// A calendar day as the tables store it (no time, no time zone).
#include <compare>

namespace dbase {

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const Date&) const = default;
};

} // namespace dbase
