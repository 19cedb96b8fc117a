// Emscripten 3.1.6's C++ library (libc++ 14) has std::to_chars and std::from_chars
// for integers only. The web build includes this file first in every C++ source: it
// adds the floating-point forms the engine uses (the shortest text that reads back
// to the same value; general-format parsing, no leading space or '+'), built on the
// C library, whose locale is always "C" there.
#pragma once
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

_LIBCPP_BEGIN_NAMESPACE_STD

namespace farm_charconv {
template <class T>
to_chars_result shortest(char* first, char* last, T value, int maxDigits) {
    char text[64];
    int n = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        n = std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        T back = sizeof(T) == sizeof(float) ? T(std::strtof(text, nullptr)) : T(std::strtod(text, nullptr));
        if (back == value || std::isnan(value)) break;
    }
    if (n <= 0 || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, text, size_t(n));
    return {first + n, errc{}};
}

template <class T>
from_chars_result parse(const char* first, const char* last, T& value) {
    if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first)))
        return {first, errc::invalid_argument};
    // No hexadecimal in the general format: stop before an "0x".
    const char* p = first + (*first == '-' ? 1 : 0);
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) last = p + 1;
    std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const T v = sizeof(T) == sizeof(float) ? T(std::strtof(text.c_str(), &end)) : T(std::strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = v;
    return {stop, errc{}};
}
}  // namespace farm_charconv

inline to_chars_result to_chars(char* first, char* last, float value) {
    return farm_charconv::shortest(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return farm_charconv::shortest(first, last, value, 17);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return farm_charconv::parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return farm_charconv::parse(first, last, value);
}

_LIBCPP_END_NAMESPACE_STD
#endif
