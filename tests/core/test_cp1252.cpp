/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions, and two questions
 * asked of a text: which character the code page would lose first, and whether the bytes are UTF-8
 * at all. The expected values are exact bytes, so a wrong replacement or a wrong number of them
 * shows at once. The tests share no state and need no order.
 */
#include "core/cp1252.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, RoundTripsEveryByte)
{
    std::string all;
    // The string holds byte 0 and the five bytes Windows-1252 leaves undefined as well, so two
    // bytes sent to one character would show up here.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = pv::Utf8FromCp1252(all);
    EXPECT_EQ(pv::Cp1252FromUtf8(utf8), all);
}

TEST(Cp1252, MapsBytesToTheirCharacters)
{
    struct Case {
        std::string_view cp1252;
        std::string_view utf8;
    };
    // The undefined bytes 81, 8D, 8F, 90 and 9D go to the C1 controls of the same number, which is
    // what lets them come back unchanged.
    const Case cases[] = {
        {"", ""},
        {"Joe's 300", "Joe's 300"},
        {"\xE9", "é"},
        {"\x80", "€"},
        {"\x82", "‚"},
        {"\x83", "ƒ"},
        {"\x84", "„"},
        {"\x85", "…"},
        {"\x86\x87", "†‡"},
        {"\x88\x89", "ˆ‰"},
        {"\x8A\x8B\x8C", "Š‹Œ"},
        {"\x8E", "Ž"},
        {"\x91\x92\x93\x94", "‘’“”"},
        {"\x95\x96\x97", "•–—"},
        {"\x98\x99", "˜™"},
        {"\x9A\x9B\x9C\x9E\x9F", "š›œžŸ"},
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
        {"\xA0\xA9\xBD\xC0\xD7\xDF\xF7\xFF", "\u00A0©½À×ß÷ÿ"},
        {"Caf\xE9 \x93"
         "Strike\x94",
         "Café “Strike”"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pv::Utf8FromCp1252(c.cp1252), c.utf8) << c.utf8;
        EXPECT_EQ(pv::Cp1252FromUtf8(c.utf8), c.cp1252) << c.utf8;
    }
}

TEST(Cp1252, ReplacesWhatTheCodePageCannotHoldWithQuestionMarks)
{
    struct Case {
        std::string_view label;
        std::string_view utf8;
        std::string_view cp1252;
    };
    // A hex escape takes in the hex digits that follow it, so a literal is broken before a b or c
    // that should stay a letter. A sequence cut short costs one question mark, and the byte that
    // cut it is read afresh: C3 C3 A9 gives one for the first C3, then é. Stray bytes cost one
    // each.
    const Case cases[] = {
        {"outside the code page", "日本", "??"},
        {"emoji", "a\U0001F3B3b", "a?b"},
        {"C1 control the code page defines", "\u0080\u009F", "??"},
        {"stray continuation bytes",
         "a\x80\xBF"
         "b",
         "a??b"},
        {"bytes that start nothing", "\xF8\xFF\xFE", "???"},
        {"truncated at the end", "a\xE6\x97", "a?"},
        {"truncated by an ASCII byte",
         "\xE6\x97"
         "b\xC3"
         "c",
         "?b?c"},
        {"truncated by a new lead byte", "\xC3\xC3\xA9", "?\xE9"},
        {"overlong two bytes", "\xC0\xAF", "?"},
        {"overlong three bytes", "\xE0\x81\xBF", "?"},
        {"overlong four bytes", "\xF0\x80\x82\xAC", "?"},
        {"surrogate", "\xED\xA0\x80", "?"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "?"},
        {"last character of the code page", "\xC3\xBF", "\xFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::Cp1252FromUtf8(c.utf8), c.cp1252) << c.label;
}

TEST(FirstCharacterOutsideCp1252, NamesTheFirstCharacterThatWouldBeLost)
{
    // The expected result is the whole UTF-8 sequence of the lost character, or the bad byte
    // itself, and is empty when the text fits.
    const struct {
        std::string_view text;
        std::string_view found;
    } cases[] = {
        {"Plain name", ""},
        {"Caf\u00e9 \u20ac5 \u2013 ok?", ""},  // é, € and the en dash are in the code page
        {"Bowl\u0151 and \u4e2d", "\u0151"},   // ő is not
        {"\U0001F3B3 strike", "\U0001F3B3"},
        {"bad \xff byte", "\xff"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::FirstCharacterOutsideCp1252(c.text), c.found) << c.text;
}

TEST(IsWellFormedUtf8, TellsUtf8FromOtherBytes)
{
    const struct {
        std::string_view text;
        bool wellFormed;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"Caf\u00e9 \u20ac \U0001F3B3", true},
        {"Caf\xe9", false},           // é in Windows-1252
        {"\x80", false},              // a stray continuation byte
        {"\xC3", false},              // cut short by the end
        {"\xE2\x82x", false},         // cut short by another byte
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", false},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::IsWellFormedUtf8(c.text), c.wellFormed) << c.text;
}

}  // namespace
