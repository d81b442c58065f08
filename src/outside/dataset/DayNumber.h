#pragma once
// Dates as the program's shared tables and files count them: days since 30/12/1899 with the time
// of day as the fraction (0 = no date). A negative day number keeps a positive time fraction.
#include <QDate>
#include <QDateTime>

struct DayParts {
    QDate date;
    int msecs = 0; // since midnight, 0..86399999
};

constexpr int kMsecsPerDay = 86'400'000;

// Rounded to the millisecond, as every file and control keeps it.
DayParts splitDayNumber(double dayNumber);
double dayNumberOf(const QDate& date, int msecs);

// Local date and time; an invalid QDateTime stands for "no date" (day number 0) both ways.
QDateTime dateTimeFromDayNumber(double dayNumber);
double dayNumberFromDateTime(const QDateTime& moment);
