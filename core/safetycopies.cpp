/*
 * Keeps dated copies of the datafile in a folder beside it and removes the oldest ones. A copy's
 * time and sequence are stored only in its file name, so SafetyCopyName and parseName must agree:
 * a name that does not parse is neither listed nor pruned. MakeSafetyCopy gathers the records,
 * writes them under the first free name, then lists the folder newest first and deletes what lies
 * beyond the number to keep.
 */
#include "core/safetycopies.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "core/atomicfile.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/leaguerecord.h"

namespace pv {

namespace {

// SafetyCopyName spells this prefix out in its format string, so the two must be changed together.
constexpr std::string_view Prefix = "pvale-";
constexpr std::string_view Extension = ".bwl";

// An empty text does not count as digits.
bool digitsOnly(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits only and does not check for overflow; the longest text passed here has five
// digits.
int digitsValue(std::string_view s) {
    int v = 0;
    for (const char c : s) v = v * 10 + (c - '0');
    return v;
}

// Reads "pvale-YYYYMMDD-HHMMSS[-N].bwl" back into its time and sequence.
bool parseName(const std::string& name, SafetyCopy& out) {
    std::string_view s = name;
    // The length check comes first, so that prefix and extension cannot overlap and the cut below
    // stays within the name.
    if (s.size() < Prefix.size() + Extension.size() || s.substr(0, Prefix.size()) != Prefix ||
        s.substr(s.size() - Extension.size()) != Extension) {
        return false;
    }
    s = s.substr(Prefix.size(), s.size() - Prefix.size() - Extension.size());
    // Eight digits, a hyphen and six digits make 15 characters; anything longer must be a sequence
    // number.
    if (s.size() < 15 || s[8] != '-') return false;
    const std::string_view date = s.substr(0, 8);
    const std::string_view time = s.substr(9, 6);
    if (!digitsOnly(date) || !digitsOnly(time)) return false;
    int sequence = 1;
    if (s.size() > 15) {
        const std::string_view rest = s.substr(15);
        if (rest.size() < 2 || rest.size() > 6 || rest[0] != '-' || !digitsOnly(rest.substr(1))) return false;
        sequence = digitsValue(rest.substr(1));
        // The first copy of a second carries no number, so "-1" is not a name this program writes.
        if (sequence < 2) return false;
    }
    const int year = digitsValue(date.substr(0, 4));
    const int month = digitsValue(date.substr(4, 2));
    const int day = digitsValue(date.substr(6, 2));
    const int hour = digitsValue(time.substr(0, 2));
    const int minute = digitsValue(time.substr(2, 2));
    const int second = digitsValue(time.substr(4, 2));
    if (!IsValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59) return false;
    out.made = DateTimeSerial(year, month, day, hour, minute, second);
    out.sequence = sequence;
    return true;
}

}  // namespace

std::filesystem::path SafetyCopiesFolder(const std::filesystem::path& datafile) {
    // For a bare file name the parent is empty, and the folder is then relative to the current
    // directory.
    return datafile.parent_path() / SafetyCopiesFolderName;
}

std::string SafetyCopyName(double now, int sequence) {
    // Rounded to the second as a whole, so 23:59:59.7 becomes the next day.
    const double seconds = std::isfinite(now) ? std::round(now * 86400.0) : 0.0;
    // Rounding down keeps the time of day between 0 and 86399 seconds for negative serials too: -1
    // second is day -1 at 23:59:59.
    const double days = std::floor(seconds / 86400.0);
    const auto date = CivilFromSerial(days);
    const long inDay = static_cast<long>(seconds - days * 86400.0);
    char text[64];
    // 45296 seconds into the day give 12, then 754 % 60 = 34, then 56, written as 123456. A day
    // that has no calendar date is written as 18991230.
    std::snprintf(text, sizeof text, "pvale-%04d%02d%02d-%02ld%02ld%02ld", date ? date->year : 1899,
                  date ? date->month : 12, date ? date->day : 30, inDay / 3600, inDay / 60 % 60, inDay % 60);
    std::string name = text;
    if (sequence > 1) name += "-" + std::to_string(sequence);
    return name + std::string(Extension);
}

std::vector<SafetyCopy> ListSafetyCopies(const std::filesystem::path& datafile) {
    std::vector<SafetyCopy> copies;
    std::error_code error;
    // A folder that does not exist sets the error at once, so the loop is skipped and the list is
    // empty.
    for (std::filesystem::directory_iterator it(SafetyCopiesFolder(datafile), error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        SafetyCopy copy;
        if (!parseName(it->path().filename().string(), copy)) continue;
        copy.file = it->path();
        copy.leagues = RecordCount(copy.file);
        copies.push_back(std::move(copy));
    }
    // Pruning relies on this order. Sequences compare as numbers, so copy 10 of a second ranks as
    // newer than copy 9, which sorting by name would get wrong.
    std::sort(copies.begin(), copies.end(), [](const SafetyCopy& a, const SafetyCopy& b) {
        return a.made != b.made ? a.made > b.made : a.sequence > b.sequence;
    });
    return copies;
}

Status MakeSafetyCopy(const std::filesystem::path& datafile, double now, std::filesystem::path* made) {
    // Cleared first, so that success with an empty path tells the caller there was nothing to
    // copy.
    if (made != nullptr) made->clear();
    // Read through the datafile's own reader, which first settles a write
    // that was interrupted, so the copy holds what the program would load.
    std::error_code missing;
    if (!std::filesystem::exists(datafile, missing)) return Status::success();  // nothing to keep
    std::vector<RecordBytes> records;
    if (Status read = ReadAllRecords(datafile, records); !read) return read;
    if (records.empty()) return Status::success();
    std::string bytes;
    bytes.reserve(records.size() * RecordSize);
    for (const RecordBytes& record : records) bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    std::error_code error;

    const std::filesystem::path folder = SafetyCopiesFolder(datafile);
    std::filesystem::create_directories(folder, error);
    if (error) {
        return Status::failure("Could not make the folder " + folder.string() + ": " + error.message());
    }
    std::filesystem::path target;
    // A second copy within the same second gets "-2", the next "-3". A failed lookup ends the
    // search, as it does not show that the name is free.
    for (int sequence = 1;; ++sequence) {
        target = folder / SafetyCopyName(now, sequence);
        if (!std::filesystem::exists(target, error) && !error) break;
        if (error) return Status::failure("Could not look into " + folder.string() + ": " + error.message());
    }
    // The working name lacks the .bwl extension, so a leftover of it would not be listed as a
    // copy.
    if (Status written = ReplaceFile(target, bytes, folder / "pvale-copy.new"); !written) return written;
    if (made != nullptr) *made = target;

    // Pruning is housekeeping: the copy is made, so a copy that cannot be
    // removed does not stop the command.
    const std::vector<SafetyCopy> copies = ListSafetyCopies(datafile);
    // The new copy counts towards the number kept. With no more copies than that, the loop does
    // not run.
    for (std::size_t i = KeptSafetyCopies; i < copies.size(); ++i) {
        std::filesystem::remove(copies[i].file, error);
    }
    return Status::success();
}

}  // namespace pv
