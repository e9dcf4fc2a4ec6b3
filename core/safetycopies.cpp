#include "core/safetycopies.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>

#include <unistd.h>

#include "core/atomicfile.h"
#include "core/datafile.h"
#include "core/dates.h"
#include "core/extradb.h"
#include "core/filehandle.h"
#include "core/leaguerecord.h"

namespace pv {

namespace {

constexpr std::string_view Prefix = "pvale-";
constexpr std::string_view Extension = ".bwl";
constexpr std::string_view CompressedExtension = ".bwl.gz";
constexpr std::string_view DatabaseSuffix = "-extra.db";
constexpr int NumberDigits = 6;
// Eighteen digits cannot overflow the number.
constexpr std::size_t MostNumberDigits = 18;

// Fast: a copy is made before every destructive command, and a datafile of
// mostly blank records shrinks to a few percent even so.
constexpr int CompressionLevel = 1;

// gzip's own header and trailer, and the most a compressed copy of the
// largest datafile can take (deflate adds a few bytes per block of data it
// cannot shrink, far less than a thousandth).
constexpr std::uintmax_t GzipHeaderBytes = 10;
constexpr std::uintmax_t GzipTrailerBytes = 8;
constexpr std::uintmax_t MaxCompressedBytes = MaxDatafileBytes + MaxDatafileBytes / 1024 + 1024;

constexpr std::size_t ChunkBytes = 65536;

// An empty text does not count as digits.
bool digitsOnly(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::uint64_t digitsValue(std::string_view s) {
    std::uint64_t v = 0;
    for (const char c : s) v = v * 10 + static_cast<std::uint64_t>(c - '0');
    return v;
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// "YYYYMMDD-HHMMSS" as a local date serial.
std::optional<double> parseTime(std::string_view s) {
    if (s.size() != 15 || s[8] != '-') return std::nullopt;
    const std::string_view date = s.substr(0, 8);
    const std::string_view time = s.substr(9, 6);
    if (!digitsOnly(date) || !digitsOnly(time)) return std::nullopt;
    const int year = static_cast<int>(digitsValue(date.substr(0, 4)));
    const int month = static_cast<int>(digitsValue(date.substr(4, 2)));
    const int day = static_cast<int>(digitsValue(date.substr(6, 2)));
    const int hour = static_cast<int>(digitsValue(time.substr(0, 2)));
    const int minute = static_cast<int>(digitsValue(time.substr(2, 2)));
    const int second = static_cast<int>(digitsValue(time.substr(4, 2)));
    if (!IsValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return DateTimeSerial(year, month, day, hour, minute, second);
}

// Reads "pvale-NNNNNN-YYYYMMDD-HHMMSS.bwl.gz" back into its number and time.
bool parseNumberedName(std::string_view s, SafetyCopy& out) {
    if (s.substr(0, std::min(s.size(), Prefix.size())) != Prefix || !endsWith(s, CompressedExtension)) return false;
    s = s.substr(Prefix.size(), s.size() - Prefix.size() - CompressedExtension.size());
    const std::size_t dash = s.find('-');
    if (dash == std::string_view::npos || dash < NumberDigits || dash > MostNumberDigits) return false;
    const std::string_view number = s.substr(0, dash);
    if (!digitsOnly(number)) return false;
    const std::optional<double> made = parseTime(s.substr(dash + 1));
    if (!made) return false;
    out.number = digitsValue(number);
    if (out.number == 0) return false;
    out.made = *made;
    out.sequence = 1;
    out.compressed = true;
    return true;
}

// Reads a name from before numbering, "pvale-YYYYMMDD-HHMMSS[-N].bwl", back
// into its time and sequence.
bool parseOlderName(std::string_view s, SafetyCopy& out) {
    if (s.substr(0, std::min(s.size(), Prefix.size())) != Prefix || !endsWith(s, Extension)) return false;
    s = s.substr(Prefix.size(), s.size() - Prefix.size() - Extension.size());
    if (s.size() < 15) return false;
    const std::optional<double> made = parseTime(s.substr(0, 15));
    if (!made) return false;
    int sequence = 1;
    if (s.size() > 15) {
        const std::string_view rest = s.substr(15);
        if (rest.size() < 2 || rest.size() > 6 || rest[0] != '-' || !digitsOnly(rest.substr(1))) return false;
        sequence = static_cast<int>(digitsValue(rest.substr(1)));
        if (sequence < 2) return false;
    }
    out.number = 0;
    out.made = *made;
    out.sequence = sequence;
    out.compressed = false;
    return true;
}

bool parseName(const std::string& name, SafetyCopy& out) {
    return parseNumberedName(name, out) || parseOlderName(name, out);
}

Status failedOn(const std::filesystem::path& file, const std::string& what) {
    return Status::failure("Could not read the safety copy " + file.string() + ": " + what);
}

// The datafile length a compressed copy's trailer claims (modulo 2^32, as
// gzip keeps it), or nothing when the file cannot be a compressed copy.
std::optional<std::uint32_t> claimedLength(int fd, std::uintmax_t size) {
    if (size < GzipHeaderBytes + GzipTrailerBytes) return std::nullopt;
    unsigned char trailer[4];
    const ssize_t got = ::pread(fd, trailer, sizeof trailer, static_cast<off_t>(size - sizeof trailer));
    if (got != static_cast<ssize_t>(sizeof trailer)) return std::nullopt;
    return static_cast<std::uint32_t>(trailer[0]) | static_cast<std::uint32_t>(trailer[1]) << 8 |
           static_cast<std::uint32_t>(trailer[2]) << 16 | static_cast<std::uint32_t>(trailer[3]) << 24;
}

// The leagues a listed copy holds, read without inflating anything.
int leaguesOf(const SafetyCopy& copy) {
    if (!copy.compressed) return RecordCount(copy.file);
    FileHandle handle;
    std::uintmax_t size = 0;
    if (!OpenForReading(copy.file, MaxCompressedBytes, handle, size)) return 0;
    const std::optional<std::uint32_t> length = claimedLength(handle.get(), size);
    return length ? static_cast<int>(*length / RecordSize) : 0;
}

class Deflater {
public:
    Deflater() {
        m_ready = deflateInit2(&m_stream, CompressionLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater() {
        if (m_ready) deflateEnd(&m_stream);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    bool ready() const { return m_ready; }

    // Compresses `bytes` (all of them, with `finish` the end of the stream)
    // into `out`, which takes each full chunk.
    Status add(const unsigned char* bytes, std::size_t size, bool finish, FileReplacement& out) {
        m_stream.next_in = const_cast<unsigned char*>(bytes);
        m_stream.avail_in = static_cast<uInt>(size);
        for (;;) {
            m_stream.next_out = m_buffer.data();
            m_stream.avail_out = static_cast<uInt>(m_buffer.size());
            const int result = deflate(&m_stream, finish ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_STREAM_ERROR) {
                return Status::failure("Could not compress the safety copy " + out.target().string() + ".");
            }
            const std::size_t produced = m_buffer.size() - m_stream.avail_out;
            if (produced > 0) {
                const std::string_view chunk(reinterpret_cast<const char*>(m_buffer.data()), produced);
                if (Status written = out.write(chunk); !written) return written;
            }
            if (finish ? result == Z_STREAM_END : m_stream.avail_out != 0) return Status::success();
        }
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
    std::array<unsigned char, ChunkBytes> m_buffer{};
};

class Inflater {
public:
    Inflater() { m_ready = inflateInit2(&m_stream, 15 + 16) == Z_OK; }
    ~Inflater() {
        if (m_ready) inflateEnd(&m_stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool ready() const { return m_ready; }
    z_stream& stream() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

Status readCompressed(const std::filesystem::path& file, std::string& out) {
    FileHandle handle;
    std::uintmax_t size = 0;
    if (Status opened = OpenForReading(file, MaxCompressedBytes, handle, size); !opened) return opened;
    const std::optional<std::uint32_t> claimed = claimedLength(handle.get(), size);
    if (!claimed) return failedOn(file, "it is cut short.");
    // gzip keeps the length modulo 2^32, which for a datafile (below 4 GB)
    // is its length: a claim beyond the largest datafile is refused before
    // anything is allocated, and inflating beyond the claim stops below.
    if (*claimed > MaxDatafileBytes) {
        return failedOn(file, "it would inflate to " + std::to_string(*claimed) + " bytes, more than a datafile of " +
                                  std::to_string(MaxLeagues) + " leagues.");
    }
    Inflater inflater;
    if (!inflater.ready()) return failedOn(file, "there is not enough memory to inflate it.");
    z_stream& stream = inflater.stream();
    std::string bytes;
    // Deflate shrinks nothing below 1/1032 of its size: a small file that
    // claims much is damaged, and gets no more room than it could fill.
    bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(*claimed, size * 1032)));
    std::array<unsigned char, ChunkBytes> input{};
    std::array<unsigned char, ChunkBytes> output{};
    bool ended = false;
    while (!ended) {
        const ssize_t got = ::read(handle.get(), input.data(), input.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return failedOn(file, std::strerror(errno));
        }
        if (got == 0) return failedOn(file, "it is cut short.");
        stream.next_in = input.data();
        stream.avail_in = static_cast<uInt>(got);
        // Until the chunk is used up and nothing is left to come out of it
        // (a full output buffer may leave bytes waiting).
        do {
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
            const int result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_STREAM_ERROR) {
                return failedOn(file, std::string("it is damaged (") + (stream.msg ? stream.msg : "bad data") + ").");
            }
            if (result == Z_MEM_ERROR) return failedOn(file, "there is not enough memory to inflate it.");
            const std::size_t produced = output.size() - stream.avail_out;
            if (bytes.size() + produced > *claimed) {
                return failedOn(file, "it is damaged (it inflates to more than the " + std::to_string(*claimed) +
                                          " bytes its end names).");
            }
            bytes.append(reinterpret_cast<const char*>(output.data()), produced);
            ended = result == Z_STREAM_END;
        } while (!ended && (stream.avail_in > 0 || stream.avail_out == 0));
    }
    // One gzip member is all a copy holds: anything after it is not ours.
    if (stream.avail_in > 0 || ::read(handle.get(), input.data(), 1) != 0) {
        return failedOn(file, "it is damaged (data after its end).");
    }
    if (bytes.empty() || bytes.size() % RecordSize != 0) {
        return failedOn(file, "it holds " + std::to_string(bytes.size()) + " bytes, not a whole number of leagues of " +
                                  std::to_string(RecordSize) + " bytes.");
    }
    out = std::move(bytes);
    return Status::success();
}

// Keeps the extra database of `datafile` as `target` beside its safety copy;
// without one (or with no ordinary file in its place), removes what a killed
// copy of the same number left there. A database too damaged to open is
// kept byte for byte, so that nothing stands in the way of the command that
// repairs it.
Status copyDatabase(const std::filesystem::path& datafile, const std::filesystem::path& target) {
    const std::filesystem::path database = ExtraDatabaseBeside(datafile);
    std::error_code error;
    // Nothing to keep, or nothing a database could be (a folder in its place).
    if (!std::filesystem::is_regular_file(database, error)) {
        std::filesystem::remove(target, error);
        return Status::success();
    }
    std::unique_ptr<ExtraDatabase> db;
    if (ExtraDatabase::Open(database, db)) return db->CopyTo(target);
    std::string bytes;
    if (Status read = ReadWholeFile(database, bytes, MaxExtraDatabaseBytes); !read) return read;
    return ReplaceFile(target, bytes);
}

// The number the next copy in `folder` takes: one more than the highest
// there, whatever the clock says now.
std::uint64_t nextNumber(const std::filesystem::path& folder, std::error_code& error) {
    std::uint64_t highest = 0;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        SafetyCopy copy;
        if (parseNumberedName(it->path().filename().string(), copy)) highest = std::max(highest, copy.number);
    }
    return highest + 1;
}

}  // namespace

std::filesystem::path SafetyCopyDatabaseOf(const std::filesystem::path& copy) {
    const std::string name = copy.filename().string();
    SafetyCopy parsed;
    if (!parseNumberedName(name, parsed)) return {};
    return copy.parent_path() /
           (name.substr(0, name.size() - CompressedExtension.size()) + std::string(DatabaseSuffix));
}

std::filesystem::path SafetyCopiesFolder(const std::filesystem::path& datafile) {
    // For a bare file name the parent is empty, and the folder is then relative to the current
    // directory.
    return datafile.parent_path() / SafetyCopiesFolderName;
}

std::string SafetyCopyName(std::uint64_t number, double now) {
    // Rounded to the second as a whole, so 23:59:59.7 becomes the next day.
    const double seconds = std::isfinite(now) ? std::round(now * 86400.0) : 0.0;
    const double days = std::floor(seconds / 86400.0);
    const auto date = CivilFromSerial(days);
    const long inDay = static_cast<long>(seconds - days * 86400.0);
    char text[96];
    std::snprintf(text, sizeof text, "pvale-%0*llu-%04d%02d%02d-%02ld%02ld%02ld", NumberDigits,
                  static_cast<unsigned long long>(number), date ? date->year : 1899, date ? date->month : 12,
                  date ? date->day : 30, inDay / 3600, inDay / 60 % 60, inDay % 60);
    return text + std::string(CompressedExtension);
}

std::vector<SafetyCopy> ListSafetyCopies(const std::filesystem::path& datafile) {
    std::vector<SafetyCopy> copies;
    std::error_code error;
    for (std::filesystem::directory_iterator it(SafetyCopiesFolder(datafile), error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        SafetyCopy copy;
        if (!parseName(it->path().filename().string(), copy)) continue;
        copy.file = it->path();
        copy.leagues = leaguesOf(copy);
        const std::filesystem::path database = SafetyCopyDatabaseOf(copy.file);
        copy.withDatabase = !database.empty() && std::filesystem::is_regular_file(database, error);
        copies.push_back(std::move(copy));
    }
    // A numbered copy is newer than every older one (number 0).
    std::sort(copies.begin(), copies.end(), [](const SafetyCopy& a, const SafetyCopy& b) {
        if (a.number != b.number) return a.number > b.number;
        return a.made != b.made ? a.made > b.made : a.sequence > b.sequence;
    });
    // Numbered copies of one second are told apart as the older names were:
    // the first made is 1, the next 2, ...
    for (std::size_t i = copies.size(); i-- > 0;) {
        if (copies[i].number == 0) continue;
        int sequence = 1;
        for (std::size_t j = i + 1; j < copies.size(); ++j) {
            if (copies[j].number != 0 && copies[j].made == copies[i].made) ++sequence;
        }
        copies[i].sequence = sequence;
    }
    return copies;
}

Status ReadSafetyCopy(const std::filesystem::path& file, std::string& bytes) {
    if (endsWith(file.filename().string(), ".gz")) return readCompressed(file, bytes);
    return ReadDatafileCopy(file, bytes);
}

Status MakeSafetyCopy(const std::filesystem::path& datafile, double now, std::filesystem::path* made) {
    if (made != nullptr) made->clear();
    std::error_code missing;
    if (!std::filesystem::exists(datafile, missing)) return Status::success();  // nothing to keep

    // Read through the datafile's own reader, which first settles a write
    // that was interrupted, so the copy holds what the program would load.
    // The records are compressed as they are read, so memory holds a few of
    // them whatever the datafile's size; the copy is begun with the first
    // record, so an empty datafile makes none.
    std::error_code error;
    std::filesystem::path target;
    FileReplacement copy;
    std::optional<Deflater> deflater;
    const auto begin = [&]() -> Status {
        const std::filesystem::path folder = SafetyCopiesFolder(datafile);
        std::filesystem::create_directories(folder, error);
        if (error) {
            return Status::failure("Could not make the folder " + folder.string() + ": " + error.message());
        }
        const std::uint64_t number = nextNumber(folder, error);
        if (error) return Status::failure("Could not look into " + folder.string() + ": " + error.message());
        target = folder / SafetyCopyName(number, now);
        if (Status begun = copy.begin(target, "pvale-copy.new"); !begun) return begun;
        deflater.emplace();
        if (!deflater->ready()) {
            return Status::failure("Could not compress the safety copy " + target.string() + ": not enough memory.");
        }
        return Status::success();
    };
    const Status read = ReadRecordsInTurn(datafile, [&](int n, int count, const RecordBytes& record) {
        if (n == 1) {
            if (Status begun = begin(); !begun) return begun;
        }
        return deflater->add(record.data(), record.size(), n == count, copy);
    });
    // A failure part way leaves `copy` uncommitted, which removes its
    // temporary file.
    if (!read) return read;
    if (target.empty()) return Status::success();
    // The database goes in place first, so a listed copy never lacks it.
    if (Status kept = copyDatabase(datafile, SafetyCopyDatabaseOf(target)); !kept) return kept;
    if (Status committed = copy.commit(); !committed) return committed;
    if (made != nullptr) *made = target;

    // Pruning is housekeeping: the copy is made, so a copy that cannot be
    // removed does not stop the command.
    const std::vector<SafetyCopy> copies = ListSafetyCopies(datafile);
    for (std::size_t i = KeptSafetyCopies; i < copies.size(); ++i) {
        std::filesystem::remove(copies[i].file, error);
        if (const std::filesystem::path database = SafetyCopyDatabaseOf(copies[i].file); !database.empty())
            std::filesystem::remove(database, error);
    }
    return Status::success();
}

}  // namespace pv
