#pragma once
// The conventions texts are shown and written with, as an explicit object:
// nothing in the program calls setlocale after start-up and no formatting
// depends on the process locale.

#include "platform/core/cstring.h"

class Locale {
public:
    CString list_separator = u",";     // between values of a list (CSV exports)
    CString decimal_sign = u".";
    CString date_format = u"%m/%d/%y"; // strftime form, what "%x" stands for
    CString time_format = u"%H:%M:%S"; // strftime form, what "%X" stands for

    // The conventions of the C library's "C" locale (the defaults above).
    static Locale c() { return Locale(); }
    // The user's conventions from LC_ALL / LC_NUMERIC / LC_TIME / LANG, read
    // without changing the process locale; the C ones for anything unknown.
    // The list separator is ";" where the decimal sign is ",", else ",".
    static Locale from_environment();

    // The decimal sign as one character, '.' when the locale gives none:
    // what a typed number is read with.
    char16_t decimal_char() const;
};

// The conventions in force: the C ones until set_current_locale installs others.
const Locale& current_locale();
void set_current_locale(const Locale& locale);

// While it lives, the calling thread formats and reads numbers by the "C"
// locale whatever the process locale is: for a library that writes a file's
// numbers with printf (a workbook's cells must hold "16.3" on every
// desktop). Other threads keep the process locale.
class ThreadCNumbers {
public:
    ThreadCNumbers();
    ~ThreadCNumbers();
    ThreadCNumbers(const ThreadCNumbers&) = delete;
    ThreadCNumbers& operator=(const ThreadCNumbers&) = delete;

private:
    void* m_c = nullptr;
    void* m_previous = nullptr;
};
