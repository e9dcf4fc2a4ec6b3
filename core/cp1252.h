#pragma once

// The datafile's texts are Windows-1252; everything above the core works in
// UTF-8 (and QString). This is the one conversion between them.

#include <string>
#include <string_view>

namespace pv {

// Every byte becomes its Windows-1252 character; the five bytes that code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control
// characters of the same number, so that a round trip keeps them.
std::string Utf8FromCp1252(std::string_view cp1252);

// Every character becomes its Windows-1252 byte; a character outside the code
// page becomes "?", and so does each malformed piece of UTF-8: a byte that
// starts no sequence, a sequence cut short (one "?" for the bytes read so far),
// an overlong form, a surrogate or a number beyond U+10FFFF.
std::string Cp1252FromUtf8(std::string_view utf8);

// The first character of `utf8` that Cp1252FromUtf8 would turn into "?", as
// its UTF-8 bytes (a malformed piece as the bytes that make it); "" when
// every character has its Windows-1252 byte. Entry boxes refuse such texts
// so that what is shown is what is stored.
std::string FirstCharacterOutsideCp1252(std::string_view utf8);

// True when `text` is well-formed UTF-8: no byte that starts no sequence, no
// sequence cut short, no overlong form, surrogate or number beyond U+10FFFF.
// Readers of files without a byte order mark use it to tell UTF-8 from
// Windows-1252.
bool IsWellFormedUtf8(std::string_view text);

}  // namespace pv
