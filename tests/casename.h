#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// The name of a table row as GoogleTest takes it, so that each row is its own
// test named after it: words run together, each capitalised, anything but
// ASCII letters and digits left out ("empty name stays empty" gives
// "EmptyNameStaysEmpty"). Two rows of one table must not give the same name.
inline std::string CaseNameOf(std::string_view text)
{
    std::string name;
    bool wordStart = true;
    for (const char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) {
            wordStart = true;
            continue;
        }
        name += wordStart && c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        wordStart = false;
    }
    return name;
}

// The first part of a table row: its name, which is also how GoogleTest
// prints the row.
struct NamedCase {
    const char *name;
    operator std::string_view() const { return name; }
};

// For INSTANTIATE_TEST_SUITE_P over rows that are texts or NamedCases.
struct CaseName {
    template<typename Row>
    std::string operator()(const testing::TestParamInfo<Row> &info) const
    {
        return CaseNameOf(std::string_view(info.param));
    }
};
