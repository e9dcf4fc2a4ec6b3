#pragma once

// Comma-separated text as RFC 4180 has it, in the shape common spreadsheet
// programs write and read: rows of fields separated by commas, rows ended
// by CR LF, a field in double quotes when it holds a comma, a quote, a line
// break or blanks at either end, with each quote inside doubled. Fields are
// bytes as given; the caller decides their encoding.

#include <string>
#include <string_view>
#include <vector>

namespace pv {

using CsvRow = std::vector<std::string>;

// The UTF-8 byte order mark that starts every file written, so that
// spreadsheet programs read the file as UTF-8.
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// One field as written: quoted when it must be, otherwise as it stands.
std::string CsvField(std::string_view field);

// The whole text of `rows`: the byte order mark, then each row's fields
// joined by commas and ended by CR LF.
std::string CsvText(const std::vector<CsvRow>& rows);

// Where a text stopped parsing: the row (from 1, counted as a spreadsheet
// shows them, so a quoted line break does not start a new row) and why.
struct CsvProblem {
    int row = 0;
    std::string problem;
};

// Reads `text` into rows. A byte order mark at the start is skipped. Rows
// end at CR LF, LF or CR outside quotes; a line break inside quotes belongs
// to its field, as it stands. The line end after the last row is optional,
// and empty lines at the end of the text are dropped. A quote inside an
// unquoted field is taken as a character. Returns false, with `problem`
// set and `rows` unspecified, for a quoted field that is never closed or
// whose closing quote is followed by anything but a comma or a line end.
bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, CsvProblem& problem);

}  // namespace pv
