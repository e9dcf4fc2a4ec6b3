/*
 * Turns rows of fields into CSV text and back. CsvText passes each field through CsvField, which
 * alone decides on quoting. ParseCsv undoes this in one pass over the bytes: characters gather in
 * a field, fields in a row, and finished rows in the result. No state outlives a call.
 */
#include "core/csv.h"

namespace pv {

std::string CsvField(std::string_view field) {
    // Only a space counts as a blank here, not a tab. An empty field stays unquoted, and the
    // empty() test keeps front() and back() off it.
    const bool quoted = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quoted) return std::string(field);
    std::string out = "\"";
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string CsvText(const std::vector<CsvRow>& rows) {
    std::string out(Utf8ByteOrderMark);
    for (const CsvRow& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) out += ',';
            out += CsvField(row[i]);
        }
        out += "\r\n";
    }
    return out;
}

bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, CsvProblem& problem) {
    rows.clear();
    if (text.substr(0, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark) text.remove_prefix(Utf8ByteOrderMark.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    CsvRow row;
    std::string field;
    // A moved-from string or vector has an unspecified value, so both are cleared before reuse.
    auto endRow = [&] {
        row.push_back(std::move(field));
        field.clear();
        rows.push_back(std::move(row));
        row.clear();
    };
    while (i < n) {
        // Only finished rows are in `rows`: with two stored, a problem is reported in row 3.
        const int rowNumber = static_cast<int>(rows.size()) + 1;
        // A field: quoted when it starts with a quote.
        if (text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= n) {
                    problem = {rowNumber, "a quoted field is not closed"};
                    return false;
                }
                if (text[i] == '"') {
                    // A doubled quote stands for one, so "a""b" in quotes reads as a"b; a single
                    // one closes the field.
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            if (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                problem = {rowNumber, "a quoted field is followed by text after its closing quote"};
                return false;
            }
        } else {
            while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n') field += text[i++];
        }
        // Reached when no line end follows the last field; after a final line end the loop has
        // already stopped, so no extra row appears.
        if (i >= n) {
            endRow();
            break;
        }
        if (text[i] == ',') {
            row.push_back(std::move(field));
            field.clear();
            ++i;
            if (i >= n) endRow();  // a comma at the very end leaves one empty field
            continue;
        }
        // A line end: CR LF, LF or CR alone.
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        ++i;
        endRow();
    }
    while (!rows.empty() && rows.back().size() == 1 && rows.back().front().empty()) rows.pop_back();
    return true;
}

}  // namespace pv
