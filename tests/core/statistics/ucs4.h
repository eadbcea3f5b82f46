#pragma once

#include <QString>

#include <initializer_list>

// A text written as its code points, for letters a source file shows badly.
inline QString FromUcs4(std::initializer_list<char32_t> codePoints)
{
    return QString::fromUcs4(codePoints.begin(), qsizetype(codePoints.size()));
}
