#include "core/datafileutilities.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "core/atomicfile.h"
#include "core/datafile.h"
#include "core/leaguerecord.h"
#include "core/rebuildtext.h"
#include "core/safetycopies.h"
#include "core/store.h"

namespace pv {

namespace {

UtilityResult failedWith(Status status) { return UtilityResult{std::move(status), false, 0}; }

// The number n of a file named "Rebuild" + n + ".txt", or 0.
int rebuildNumberOf(const std::string& name) {
    constexpr std::string_view Head = "Rebuild";
    constexpr std::string_view Tail = ".txt";
    if (name.size() <= Head.size() + Tail.size() || name.compare(0, Head.size(), Head) != 0 ||
        name.compare(name.size() - Tail.size(), Tail.size(), Tail) != 0) {
        return 0;
    }
    const std::string digits = name.substr(Head.size(), name.size() - Head.size() - Tail.size());
    if (digits.size() > 6 || digits.front() == '0') return 0;
    int n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Safety copy, then the new content in one rename.
UtilityResult replaceDatafile(const std::filesystem::path& datafile, const std::string& bytes, double now,
                              int leagues) {
    if (Status copied = MakeSafetyCopy(datafile, now); !copied) return UtilityResult{copied, true, 0};
    if (Status replaced = ReplaceFile(datafile, bytes, TemporaryFileFor(datafile)); !replaced) {
        return failedWith(replaced);
    }
    return UtilityResult{Status::success(), false, leagues};
}

}  // namespace

Status CheckDriveFolder(const std::filesystem::path& drive, bool forWriting) {
    std::error_code error;
    if (!std::filesystem::is_directory(drive, error)) {
        return Status::failure("The folder " + drive.string() + " does not exist.");
    }
    if (forWriting && ::access(drive.c_str(), W_OK | X_OK) != 0) {
        return Status::failure("Could not write in " + drive.string() + ": " + std::strerror(errno));
    }
    return Status::success();
}

Status ReadDatafileCopy(const std::filesystem::path& file, std::string& bytes) {
    if (Status read = ReadWholeFile(file, bytes, MaxDatafileBytes); !read) return read;
    if (bytes.empty() || bytes.size() % RecordSize != 0) {
        return Status::failure(file.string() + " is not a datafile: its size, " + std::to_string(bytes.size()) +
                               " bytes, is not a whole number of leagues of " + std::to_string(RecordSize) + " bytes.");
    }
    return Status::success();
}

UtilityResult BackupDatafile(const std::filesystem::path& datafile, const std::filesystem::path& drive) {
    if (Status usable = CheckDriveFolder(drive, true); !usable) return failedWith(usable);
    // Read through the datafile's own reader, which first settles a write
    // that was interrupted: the copy and the texts hold what the program loads.
    std::vector<RecordBytes> records;
    if (Status read = ReadAllRecords(datafile, records); !read) return failedWith(read);
    std::string bytes;
    bytes.reserve(records.size() * RecordSize);
    for (const RecordBytes& record : records) bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    if (records.empty()) {
        return failedWith(Status::failure("There are no leagues in " + datafile.string() +
                                          " to back up; the backup already in " + drive.string() +
                                          " was left as it is."));
    }

    const std::filesystem::path copy = drive / DatafileName;
    if (Status written = ReplaceFile(copy, bytes, drive / TemporaryDatafileName); !written) return failedWith(written);
    const int count = static_cast<int>(records.size());
    for (int n = 1; n <= count; ++n) {
        const RecordBytes& record = records[static_cast<std::size_t>(n - 1)];
        const League league = DecodeRecord(record.data(), record.size());
        if (Status written = WriteRebuildText(drive / RebuildTextFileName(n), league); !written) {
            return failedWith(written);
        }
    }
    std::error_code error;
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(drive, error), end; !error && it != end; it.increment(error)) {
        if (rebuildNumberOf(it->path().filename().string()) > count) stale.push_back(it->path());
    }
    if (error) return failedWith(Status::failure("Could not look into " + drive.string() + ": " + error.message()));
    for (const std::filesystem::path& file : stale) {
        if (!std::filesystem::remove(file, error) && error) {
            return failedWith(Status::failure("Could not remove " + file.string() + ": " + error.message()));
        }
    }
    return UtilityResult{Status::success(), false, count};
}

UtilityResult RestoreDatafile(const std::filesystem::path& datafile, const std::filesystem::path& drive, double now) {
    if (Status usable = CheckDriveFolder(drive, false); !usable) return failedWith(usable);
    std::string bytes;
    if (Status read = ReadDatafileCopy(drive / DatafileName, bytes); !read) return failedWith(read);
    return replaceDatafile(datafile, bytes, now, static_cast<int>(bytes.size() / RecordSize));
}

UtilityResult RebuildDatafile(const std::filesystem::path& datafile, const std::filesystem::path& drive, double now) {
    if (Status usable = CheckDriveFolder(drive, false); !usable) return failedWith(usable);
    std::string bytes;
    int count = 0;
    for (int n = 1; n < RebuildTextLimit; ++n) {
        const std::filesystem::path file = drive / RebuildTextFileName(n);
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) break;
        League league;
        if (Status read = ReadRebuildText(file, league); !read) return failedWith(read);
        const RecordBytes record = StoredRecordOf(league);
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
        ++count;
    }
    if (count == 0) {
        return failedWith(Status::failure("There is no " + (drive / RebuildTextFileName(1)).string() +
                                          " to rebuild from; the datafile was left as it is."));
    }
    return replaceDatafile(datafile, bytes, now, count);
}

UtilityResult RestoreSafetyCopy(const std::filesystem::path& datafile, const std::filesystem::path& copy, double now) {
    std::string bytes;
    if (Status read = ReadSafetyCopy(copy, bytes); !read) return failedWith(read);
    return replaceDatafile(datafile, bytes, now, static_cast<int>(bytes.size() / RecordSize));
}

}  // namespace pv
