/*
 * Checks trimming, counting and picking of words in a text where only the space character parts
 * words. A tab is an ordinary character throughout, and words past the 256th are neither counted
 * nor returned. NumberedWords supplies texts long enough to reach that limit, with each word
 * naming its own position.
 */
#include "core/words.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

// "w1 w2 ... wN"
std::string NumberedWords(int n)
{
    std::string text;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) text += ' ';
        // to_string must come first: 'w' + i alone would add two numbers.
        text += 'w' + std::to_string(i);
    }
    return text;
}

TEST(TrimBlanks, TrimsOnlyBlanksAtTheEnds)
{
    EXPECT_EQ(pv::TrimBlanks("  a b  "), "a b");
    EXPECT_EQ(pv::TrimBlanks("\ta\t"), "\ta\t");
    EXPECT_EQ(pv::TrimBlanks("    "), "");
    EXPECT_EQ(pv::TrimBlanks(""), "");
}

TEST(WordCount, CountsRunsOfNonBlanks)
{
    struct Case {
        std::string_view text;
        int expected;
    };
    const Case cases[] = {
        {"", 0},
        {"     ", 0},
        {"one", 1},
        {"  one  ", 1},
        {"one two", 2},
        {"one    two   three", 3},
        {"   Records for  Joe ", 3},
        {"tab\tis\tno blank", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::WordCount(c.text), c.expected) << '"' << c.text << '"';
}

TEST(WordCount, StopsAt256Words)
{
    // Exactly 256 shows that the limit itself is still counted.
    EXPECT_EQ(pv::WordCount(NumberedWords(256)), 256);
    EXPECT_EQ(pv::WordCount(NumberedWords(300)), 256);
}

TEST(GetWords, JoinsTheChosenWordsBySingleBlanks)
{
    struct Case {
        std::string_view text;
        int k;
        int m;
        std::string_view expected;
    };
    // k is the first word wanted, counted from 1, and m is how many. With k = 0 and m = 2 the span
    // covers positions 0 and 1, so only "one" comes back; k is not moved up to 1.
    const Case cases[] = {
        {"one two three", 1, 1, "one"},
        {"one two three", 2, 1, "two"},
        {"one two three", 3, 1, "three"},
        {"one two three", 1, 3, "one two three"},
        {"  one    two   three  ", 1, 3, "one two three"},
        {"  one    two   three  ", 2, 2, "two three"},
        {"one two three", 2, 10, "two three"},
        {"one two three", 4, 1, ""},
        {"one two three", 9, 2, ""},
        {"one two three", 1, 0, ""},
        {"one two three", 1, -1, ""},
        {"one two three", 0, 2, "one"},
        {"", 1, 1, ""},
        {"     ", 1, 3, ""},
        {"a\tb c", 1, 1, "a\tb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pv::GetWords(c.text, c.k, c.m), c.expected) << '"' << c.text << "\" k=" << c.k << " m=" << c.m;
    }
}

TEST(GetWords, SeesNoWordBeyondThe256th)
{
    const std::string text = NumberedWords(300);
    EXPECT_EQ(pv::GetWords(text, 256, 1), "w256");
    EXPECT_EQ(pv::GetWords(text, 255, 5), "w255 w256");
    EXPECT_EQ(pv::GetWords(text, 257, 1), "");
    // k + m does not fit in an int here, so the end of the span must not be worked out by a plain
    // int sum.
    EXPECT_EQ(pv::GetWords(text, 2147483647, 2147483647), "");
}

}  // namespace
