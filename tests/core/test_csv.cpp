/*
 * Checks how CSV text is written and read back: single fields, whole rows behind a byte order
 * mark, and the refusal of broken quoting. Spaces, line ends and doubled quotes are compared
 * exactly. The parser reports success by its return value and fills either the rows or the problem
 * passed to it; the last test joins writer and parser.
 */
#include "core/csv.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using pv::CsvRow;

TEST(CsvField, QuotesOnlyWhatMustBeQuoted)
{
    // Blanks at either end of a field call for quotes, blanks inside it do not.
    const struct {
        const char* field;
        const char* written;
    } cases[] = {
        {"", ""},
        {"Hammer", "Hammer"},
        {"1-2", "1-2"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {"  leading", "\"  leading\""},
        {"trailing ", "\"trailing \""},
        {"in between", "in between"},
    };
    for (const auto& c : cases) EXPECT_EQ(pv::CsvField(c.field), c.written) << c.field;
}

TEST(CsvText, StartsWithTheByteOrderMarkAndEndsRowsWithCrLf)
{
    EXPECT_EQ(pv::CsvText({{"Key", "Value"}, {"Bowler", "Doe, Jane"}}),
              "\xEF\xBB\xBFKey,Value\r\nBowler,\"Doe, Jane\"\r\n");
}

TEST(ParseCsv, ReadsWhatSpreadsheetsWrite)
{
    // A quote opens a quoted field only as its first character: after a blank, or inside 5" ball,
    // it is ordinary text. Empty lines at the end add no rows, but a comma at the very end adds an
    // empty field.
    const struct {
        const char* name;
        std::string text;
        std::vector<CsvRow> rows;
    } cases[] = {
        {"crlf with bom",
         "\xEF\xBB\xBF"
         "a,b\r\n1,2\r\n",
         {{"a", "b"}, {"1", "2"}}},
        {"lf without bom", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"cr alone", "a,b\r1,2", {{"a", "b"}, {"1", "2"}}},
        {"no final line end", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"trailing empty lines", "a\r\n1\r\n\r\n\n", {{"a"}, {"1"}}},
        {"empty fields", ",,\r\n", {{"", "", ""}}},
        {"comma at the very end", "a,", {{"a", ""}}},
        {"quoted and unquoted", "\"a\",b,\"c,d\"\r\n", {{"a", "b", "c,d"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\r\n", {{"say \"hi\"", ""}}},
        {"line breaks inside quotes stay", "\"x\r\ny\",\"p\nq\"\r\nnext\r\n", {{"x\r\ny", "p\nq"}, {"next"}}},
        {"a quote inside an unquoted field", "5\" ball,x\r\n", {{"5\" ball", "x"}}},
        {"blanks are kept", " a , \"b\"\r\n", {{" a ", " \"b\""}}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) {
        std::vector<CsvRow> rows;
        pv::CsvProblem problem;
        ASSERT_TRUE(pv::ParseCsv(c.text, rows, problem)) << c.name << ": " << problem.problem;
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

TEST(ParseCsv, RefusesBrokenQuotesNamingTheRow)
{
    // Rows count from 1 and by record, not by line: in the last case the open quote stands on the
    // third line but in row 2. An unclosed quote is reported at the row that opened it.
    const struct {
        const char* name;
        std::string text;
        int row;
        const char* problem;
    } cases[] = {
        {"unclosed quote", "a,b\r\n1,\"2\r\n3,4\r\n", 2, "a quoted field is not closed"},
        {"text after a closing quote", "a\r\nb\r\n\"c\"d\r\n", 3,
         "a quoted field is followed by text after its closing quote"},
        {"row counts ignore quoted line breaks", "\"a\r\nb\"\r\n\"x\r\n", 2, "a quoted field is not closed"},
    };
    for (const auto& c : cases) {
        std::vector<CsvRow> rows;
        pv::CsvProblem problem;
        ASSERT_FALSE(pv::ParseCsv(c.text, rows, problem)) << c.name;
        EXPECT_EQ(problem.row, c.row) << c.name;
        EXPECT_EQ(problem.problem, c.problem) << c.name;
    }
}

TEST(ParseCsv, ReadsBackWhatCsvTextWrites)
{
    // The rows differ in length, and some fields are nothing but a line break or a comma, which
    // would split the row if written without quotes.
    const std::vector<CsvRow> rows = {{"", " x ", "a,\"b\"\r\nc"}, {"\n", "\r", ","}, {"last"}};
    std::vector<CsvRow> read;
    pv::CsvProblem problem;
    ASSERT_TRUE(pv::ParseCsv(pv::CsvText(rows), read, problem));
    EXPECT_EQ(read, rows);
}

}  // namespace
