/*
 * Writes, reads and checks the list of the files that make up a backup, with the size and checksum
 * of each. BackupSetText and ParseBackupSet share the same fixed words: one turns a BackupSet into
 * lines, the other fills a BackupSet only when the whole text holds to that form. WriteBackupSet
 * and ReadBackupSet carry the text to and from the drive, while SetFileOf and Matches make an
 * entry from bytes and test bytes against one. RebuildTextsIn looks at the folder itself, not at
 * the list.
 */
#include "core/backupset.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <system_error>

#include "core/atomicfile.h"
#include "core/datafile.h"
#include "core/extradb.h"

namespace pv {

namespace {

// The writer and the parser both use these words, so changing one makes lists already on a drive
// unreadable. LeaguesWord ends in the blank that parts it from its number.
constexpr std::string_view Heading = "Pinvale backup set";
constexpr std::string_view Complete = "state complete";
constexpr std::string_view Incomplete = "state incomplete";
constexpr std::string_view LeaguesWord = "leagues ";
constexpr std::string_view End = "end";

std::string hex(std::uint64_t value) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out(16, '0');
    // Filled from the last digit backwards, so that small values keep their leading zeros: 0x1f
    // becomes 000000000000001f.
    for (int i = 15; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = Digits[value & 0xF];
        value >>= 4;
    }
    return out;
}

// A whole number in decimal without sign, leading zeros or anything after it.
template <typename T>
bool decimal(std::string_view text, T& out) {
    // from_chars alone would take a minus sign and leading zeros. "0" passes, "07" and "-1" do
    // not, so each number has just one spelling.
    if (text.empty() || text.front() < '0' || text.front() > '9' || (text.size() > 1 && text.front() == '0')) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // A number too large for T fails through the error code, and trailing characters through the
    // end pointer.
    return error == std::errc() && end == text.data() + text.size();
}

bool hexadecimal(std::string_view text, std::uint64_t& out) {
    // Sixteen digits fill the 64 bits exactly, so the shifts below cannot push a digit out.
    if (text.size() != 16) return false;
    out = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return false;
        }
        out = out << 4 | static_cast<std::uint64_t>(digit);
    }
    return true;
}

bool knownName(std::string_view name) {
    return name == DatafileName || name == ExtraDatabaseName || RebuildNumberOf(name) > 0;
}

}  // namespace

// Returns a pointer into `files`, which stays good only until that vector is changed.
const SetFile* BackupSet::find(std::string_view name) const {
    const auto it = std::find_if(files.begin(), files.end(), [&](const SetFile& f) { return f.name == name; });
    return it == files.end() ? nullptr : &*it;
}

std::uint64_t SetChecksum(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte from 0x80 up would otherwise be
        // sign-extended and flip the upper bits of the hash as well. The multiplication wraps
        // modulo 2^64, as FNV-1a needs.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

SetFile SetFileOf(std::string name, std::string_view bytes) {
    return SetFile{std::move(name), bytes.size(), SetChecksum(bytes)};
}

bool Matches(const SetFile& entry, std::string_view bytes) {
    // The size is compared first, so bytes of another length are turned down without being hashed.
    return entry.size == bytes.size() && entry.checksum == SetChecksum(bytes);
}

int RebuildNumberOf(std::string_view name) {
    constexpr std::string_view Head = "Rebuild";
    constexpr std::string_view Tail = ".txt";
    // At least one character must stand between head and tail, so "Rebuild.txt" is no match.
    if (name.size() <= Head.size() + Tail.size() || name.substr(0, Head.size()) != Head ||
        name.substr(name.size() - Tail.size()) != Tail) {
        return 0;
    }
    int n = 0;
    // "Rebuild12.txt" gives 12. "Rebuild0.txt" gives 0 and so counts as no rebuild text, as does a
    // number too large for an int.
    if (!decimal(name.substr(Head.size(), name.size() - Head.size() - Tail.size()), n)) return 0;
    return n;
}

std::string BackupSetText(const BackupSet& set) {
    std::string out;
    out.reserve(64 + set.files.size() * 48);
    out.append(Heading).append("\n");
    out.append(set.complete ? Complete : Incomplete).append("\n");
    out.append(LeaguesWord).append(std::to_string(set.leagues)).append("\n");
    // Entries are written in the order they stand in the set and are not checked here; a name with
    // a blank in it would not be read back.
    for (const SetFile& f : set.files) {
        out.append(f.name).append(" ").append(std::to_string(f.size)).append(" ").append(hex(f.checksum)).append("\n");
    }
    out.append(End).append("\n");
    return out;
}

// Works on a local set and moves it to `out` at the very end, so a refused list leaves `out` as it
// was. `number` counts lines from 1 for the message in `problem`.
bool ParseBackupSet(std::string_view text, BackupSet& out, std::string& problem) {
    BackupSet set;
    int number = 0;
    std::set<std::string, std::less<>> seen;
    auto bad = [&](const std::string& why) {
        problem = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    std::size_t at = 0;
    bool ended = false;
    while (at < text.size()) {
        const std::size_t stop = text.find('\n', at);
        // A last line without its LF is refused even if its words are right, since it may have
        // been cut off.
        if (stop == std::string_view::npos) {
            ++number;
            return bad("the line is not ended");
        }
        const std::string_view line = text.substr(at, stop - at);
        at = stop + 1;
        ++number;
        // Even an empty line after "end" is refused.
        if (ended) return bad("there is more after \"end\"");
        if (number == 1) {
            if (line != Heading) return bad("this is not a list of a backup's files");
        } else if (number == 2) {
            if (line != Complete && line != Incomplete) return bad("the state is not \"complete\" or \"incomplete\"");
            set.complete = line == Complete;
        } else if (number == 3) {
            // The prefix is compared first: it proves the line long enough for the second substr,
            // which would throw otherwise.
            if (line.substr(0, LeaguesWord.size()) != LeaguesWord ||
                !decimal(line.substr(LeaguesWord.size()), set.leagues) || set.leagues > MaxLeagues) {
                return bad("the number of leagues is missing or out of range");
            }
        } else if (line == End) {
            ended = true;
        } else {
            const std::size_t first = line.find(' ');
            // Only two blanks are looked for; a third ends up in the checksum's text, which
            // hexadecimal() then refuses.
            const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
            if (second == std::string_view::npos) return bad("a file's name, size and checksum are expected");
            SetFile f;
            f.name = std::string(line.substr(0, first));
            // The name comes from a possibly damaged list, so the message quotes at most 40
            // characters of it.
            if (!knownName(f.name)) return bad("\"" + f.name.substr(0, 40) + "\" is no file of a backup");
            if (!seen.insert(f.name).second) return bad(f.name + " is listed twice");
            if (!decimal(line.substr(first + 1, second - first - 1), f.size) ||
                !hexadecimal(line.substr(second + 1), f.checksum)) {
                return bad("the size or the checksum of " + f.name + " is not written as it should be");
            }
            set.files.push_back(std::move(f));
        }
    }
    if (!ended) {
        ++number;
        return bad("the list ends before its \"end\"");
    }
    // The count is enough to prove that no rebuild text is missing: the names differ, and each
    // rebuild number lies between 1 and `leagues`. With 3 leagues and the extra database there
    // must be 3 + 1 + 1 = 5 entries. An incomplete list skips this check.
    if (set.complete) {
        const bool whole =
            set.find(DatafileName) != nullptr &&
            std::all_of(set.files.begin(), set.files.end(),
                        [&](const SetFile& f) {
                            return f.name == DatafileName || f.name == ExtraDatabaseName ||
                                   RebuildNumberOf(f.name) <= set.leagues;
                        }) &&
            static_cast<int>(set.files.size()) == set.leagues + 1 + (set.find(ExtraDatabaseName) != nullptr ? 1 : 0);
        if (!whole) {
            // The reading is past the last line by now, so the message is pointed back at the line
            // with the number of leagues.
            number = 3;
            return bad("a complete list names pvale.bwl and one rebuild text per league, no more and no less");
        }
    }
    out = std::move(set);
    return true;
}

Status ReadBackupSet(const std::filesystem::path& drive, BackupSet& out, bool& found) {
    const std::filesystem::path file = drive / BackupSetName;
    std::error_code error;
    found = false;
    // symlink_status does not follow links, so a link that leads nowhere counts as a list and
    // fails in the read below instead of passing for a drive without one.
    if (std::filesystem::symlink_status(file, error).type() == std::filesystem::file_type::not_found) {
        return Status::success();
    }
    // Set before the reading, so that after a failure the caller can tell a bad list from none.
    found = true;
    std::string text;
    if (Status read = ReadWholeFile(file, text, BackupSetSizeLimit); !read) return read;
    std::string problem;
    if (!ParseBackupSet(text, out, problem)) {
        return Status::failure(file.string() + ", the list of the backup's files, is damaged (" + problem + ").");
    }
    return Status::success();
}

Status WriteBackupSet(const std::filesystem::path& drive, const BackupSet& set) {
    return ReplaceFile(drive / BackupSetName, BackupSetText(set));
}

Status RebuildTextsIn(const std::filesystem::path& drive, std::vector<int>& numbers) {
    numbers.clear();
    std::error_code error;
    // The error_code forms keep the loop from throwing. A failed opening or step ends the loop and
    // is reported after it, with `numbers` perhaps partly filled.
    for (std::filesystem::directory_iterator it(drive, error), end; !error && it != end; it.increment(error)) {
        if (const int n = RebuildNumberOf(it->path().filename().string()); n > 0) numbers.push_back(n);
    }
    if (error) return Status::failure("Could not look into " + drive.string() + ": " + error.message());
    // A folder is listed in no particular order.
    std::sort(numbers.begin(), numbers.end());
    return Status::success();
}

}  // namespace pv
