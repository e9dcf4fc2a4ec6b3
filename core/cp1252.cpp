#include "core/cp1252.h"

#include <cstddef>
#include <cstdint>

namespace pv {

namespace {

// The characters of bytes 0x80..0x9F; every other byte is the Unicode
// character of the same number. The five bytes the code page leaves undefined
// keep their own numbers.
constexpr char32_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {  // the table holds nothing beyond the Basic Multilingual Plane
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The byte of a character, or '?' when the code page has none.
char ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        if (HighControls[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::string Utf8FromCp1252(std::string_view cp1252) {
    // ASCII reads the same in both, so runs of it are copied whole.
    std::string out;
    out.reserve(cp1252.size());
    std::size_t plain = 0;
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        const auto b = static_cast<unsigned char>(cp1252[i]);
        if (b < 0x80) continue;
        out.append(cp1252.data() + plain, i - plain);
        AppendUtf8(out, b < 0xA0 ? HighControls[b - 0x80] : char32_t{b});
        plain = i + 1;
    }
    out.append(cp1252.data() + plain, cp1252.size() - plain);
    return out;
}

namespace {

// Reads the character that starts at `i`, moving `i` past it. False for a
// byte that starts nothing, a sequence cut short by the end or by a byte that
// cannot continue it (`i` then stops at that byte, which is read again on its
// own), an overlong form, a surrogate or a value beyond Unicode.
bool NextCharacter(std::string_view utf8, std::size_t& i, char32_t& c) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
        c = lead;
        ++i;
        return true;
    }
    std::size_t length = 0;
    char32_t least = 0;  // the smallest character of this length; below it the form is overlong
    if (lead >= 0xC0 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    } else {  // a stray continuation byte, or a byte that starts nothing
        ++i;
        return false;
    }
    std::size_t j = i + 1;
    while (j < utf8.size() && j < i + length && IsContinuation(static_cast<unsigned char>(utf8[j]))) {
        c = (c << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
        ++j;
    }
    const bool complete = j == i + length;
    i = j;
    return complete && c >= least && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace

std::string Cp1252FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        out += NextCharacter(utf8, i, c) ? ByteOf(c) : '?';
    }
    return out;
}

std::string FirstCharacterOutsideCp1252(std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        std::size_t j = i + 1;
        while (j < utf8.size() && j < i + length && IsContinuation(static_cast<unsigned char>(utf8[j]))) ++j;
        const std::string_view piece = utf8.substr(i, j - i);
        if (piece != "?" && Cp1252FromUtf8(piece) == "?") return std::string(piece);
        i = j;
    }
    return {};
}

bool IsWellFormedUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        if (!NextCharacter(text, i, c)) return false;
    }
    return true;
}

}  // namespace pv
