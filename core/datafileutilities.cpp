#include "core/datafileutilities.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "core/atomicfile.h"
#include "core/backupset.h"
#include "core/datafile.h"
#include "core/extradb.h"
#include "core/frames.h"
#include "core/leaguerecord.h"
#include "core/leaguerules.h"
#include "core/rebuildtext.h"
#include "core/safetycopies.h"
#include "core/store.h"

namespace pv {

namespace {

UtilityResult failedWith(Status status) { return UtilityResult{std::move(status)}; }

UtilityResult failedInDataFolder(Status status) {
    UtilityResult result{std::move(status)};
    result.datafileFailed = true;
    return result;
}

UtilityResult asking(Question question, std::string facts) {
    UtilityResult result{Status::failure(std::move(facts))};
    result.question = question;
    return result;
}

std::string textsNamed(int count) { return std::to_string(count) + (count == 1 ? " text" : " texts"); }

// The copy of the extra database that goes back with a datafile: its bytes
// are read and checked before anything changes, then staged beside the
// database (the copy itself may be a safety copy that the next safety copy
// prunes) until the datafile is in place.
class DatabaseToRestore {
public:
    DatabaseToRestore() = default;
    DatabaseToRestore(const DatabaseToRestore&) = delete;
    DatabaseToRestore& operator=(const DatabaseToRestore&) = delete;
    ~DatabaseToRestore() { discard(); }

    // Reads `copy`, which must match `entry` when one is given, and checks
    // that it opens as an extra database.
    Status read(const std::filesystem::path& copy, const SetFile* entry) {
        if (Status read = ReadWholeFile(copy, m_bytes, MaxExtraDatabaseBytes); !read) return read;
        if (entry != nullptr && !Matches(*entry, m_bytes)) {
            return Status::failure(copy.string() +
                                   " is not the copy the backup wrote: it does not match its list. It was changed or "
                                   "damaged afterwards; nothing was restored.");
        }
        std::unique_ptr<ExtraDatabase> check;
        if (Status opened = ExtraDatabase::Open(copy, check); !opened) return opened;
        m_wanted = true;
        return Status::success();
    }

    bool wanted() const { return m_wanted; }

    // A copy kept beside a safety copy that cannot be used does not stand in
    // the way of the datafile: the failure is kept and told after it.
    void readOrKeepFailure(const std::filesystem::path& copy) {
        if (Status read = this->read(copy, nullptr); !read) m_unusable = read;
    }
    const Status& unusable() const { return m_unusable; }

    // Writes the copy beside the database of `datafile`, ready to go in.
    Status stage(const std::filesystem::path& datafile) {
        m_database = ExtraDatabaseBeside(datafile);
        m_staged = m_database;
        m_staged += ".restore";
        Status written = ReplaceFile(m_staged, m_bytes);
        if (!written) m_staged.clear();
        return written;
    }

    // Puts the staged copy in as the database, as one transaction of the
    // database; a database too damaged to open is replaced whole instead.
    Status put() {
        ResetExtraDatabase();
        std::unique_ptr<ExtraDatabase> database;
        Status status = ExtraDatabase::Open(m_database, database);
        if (status) {
            status = database->ReplaceWith(m_staged);
        } else if (std::filesystem::is_regular_file(m_database)) {
            std::error_code error;
            std::filesystem::path journal = m_database;
            journal += "-journal";
            std::filesystem::remove(journal, error);
            std::filesystem::rename(m_staged, m_database, error);
            status = error ? Status::failure("Could not write " + m_database.string() + ": " + error.message() + ".")
                           : Status::success();
        }
        database.reset();
        ResetExtraDatabase();
        discard();
        return status;
    }

    void discard() {
        std::error_code error;
        if (!m_staged.empty()) std::filesystem::remove(m_staged, error);
        m_staged.clear();
    }

private:
    bool m_wanted = false;
    Status m_unusable;
    std::string m_bytes;
    std::filesystem::path m_database;
    std::filesystem::path m_staged;
};

// Safety copy, then the new content in one rename, then the extra database
// that goes with it (when there is one).
UtilityResult replaceDatafile(const std::filesystem::path& datafile, const std::string& bytes, double now, int leagues,
                              DatabaseToRestore* database = nullptr) {
    if (database != nullptr && database->wanted()) {
        if (Status staged = database->stage(datafile); !staged) return failedInDataFolder(staged);
    }
    if (Status copied = MakeSafetyCopy(datafile, now); !copied) {
        UtilityResult result{copied};
        result.safetyCopyFailed = true;
        return result;
    }
    if (Status replaced = ReplaceFile(datafile, bytes, TemporaryFileFor(datafile)); !replaced) {
        return failedInDataFolder(replaced);
    }
    UtilityResult result;
    result.leagues = leagues;
    if (database != nullptr && database->wanted()) {
        if (Status put = database->put(); !put) {
            result.status = put;
            result.extraDatabaseFailed = true;
        }
    } else if (database != nullptr && !database->unusable()) {
        result.status = database->unusable();
        result.extraDatabaseFailed = true;
    }
    return result;
}

// The extra database a set lists, read and checked (nothing when it lists none).
Status readListedDatabase(const std::filesystem::path& drive, const BackupSet& set, bool listed,
                          DatabaseToRestore& database) {
    const SetFile* entry = listed ? set.find(ExtraDatabaseName) : nullptr;
    if (entry == nullptr) return Status::success();
    return database.read(drive / ExtraDatabaseName, entry);
}

// The first record of `bytes` the program could not open, and how many
// such records there are, as the facts of the question.
std::string faultyRecords(const std::filesystem::path& copy, const std::string& bytes) {
    const std::size_t count = bytes.size() / RecordSize;
    std::size_t faulty = 0;
    std::size_t first = 0;
    std::string why;
    League league;
    for (std::size_t n = 1; n <= count; ++n) {
        DecodeRecordInto(reinterpret_cast<const std::uint8_t*>(bytes.data()) + (n - 1) * RecordSize, RecordSize,
                         league);
        std::string fault = RecordFault(league);
        if (fault.empty()) continue;
        if (faulty++ == 0) {
            first = n;
            why = std::move(fault);
        }
    }
    if (faulty == 0) return {};
    return copy.string() + " holds " + std::to_string(faulty) + " of " + std::to_string(count) +
           (count == 1 ? " league" : " leagues") + " that the program cannot open as they stand; the first is league " +
           std::to_string(first) + ", with " + why + ".";
}

}  // namespace

const char* QuestionText(Question question) {
    switch (question) {
    case Question::ChangedTexts:
        return ChangedTextsQuestion;
    case Question::UnlistedTexts:
        return UnlistedTextsQuestion;
    case Question::FaultyRecords:
        return FaultyRecordsQuestion;
    case Question::None:
        break;
    }
    return "";
}

Status CheckDriveFolder(const std::filesystem::path& drive, bool forWriting) {
    std::error_code error;
    if (!std::filesystem::is_directory(drive, error)) {
        return Status::failure("The folder " + drive.string() + " does not exist.");
    }
    // Making or renaming an entry in a folder takes both write and search permission on it, hence
    // the two bits.
    if (forWriting && ::access(drive.c_str(), W_OK | X_OK) != 0) {
        return Status::failure("Could not write in " + drive.string() + ": " + std::strerror(errno));
    }
    return Status::success();
}

UtilityResult BackupDatafile(const std::filesystem::path& datafile, const std::filesystem::path& drive) {
    if (Status usable = CheckDriveFolder(drive, true); !usable) return failedWith(usable);
    // Read through the datafile's own reader, which first settles a write
    // that was interrupted: the copy and the texts hold what the program loads.
    std::vector<RecordBytes> records;
    if (Status read = ReadAllRecords(datafile, records); !read) return failedInDataFolder(read);
    if (records.empty()) {
        return failedInDataFolder(Status::failure("There are no leagues in " + datafile.string() +
                                                  " to back up; the backup already in " + drive.string() +
                                                  " was left as it is."));
    }
    // The reader passes over a torn last record; a backup of such a file
    // would lose it on the drive as well, over a backup that may still hold it.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(datafile, error);
    if (!error && size % RecordSize != 0) {
        return failedInDataFolder(Status::failure(
            datafile.string() + " is damaged: its size, " + std::to_string(size) +
            " bytes, is not a whole number of leagues of " + std::to_string(RecordSize) +
            " bytes. It was not backed up; the backup already in " + drive.string() + " was left as it is."));
    }
    // The extra database beside it, when there is one, must open before the
    // drive is touched: a damaged one is named, and the set left as it is.
    const std::filesystem::path database = ExtraDatabaseBeside(datafile);
    std::unique_ptr<ExtraDatabase> db;
    if (std::filesystem::exists(database, error)) {
        if (Status opened = ExtraDatabase::Open(database, db); !opened) return failedInDataFolder(opened);
    }
    std::string bytes;
    bytes.reserve(records.size() * RecordSize);
    for (const RecordBytes& record : records) bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    const int count = static_cast<int>(records.size());

    // Until the copy is renamed into place the set on the drive is as it
    // was, so a copy that cannot be written puts its list back.
    const std::filesystem::path list = drive / BackupSetName;
    std::string earlierList;
    const bool hadList = std::filesystem::symlink_status(list, error).type() != std::filesystem::file_type::not_found;
    const bool keptList = hadList && ReadWholeFile(list, earlierList, BackupSetSizeLimit).ok();
    BackupSet set;
    set.leagues = count;
    if (Status marked = WriteBackupSet(drive, set); !marked) return failedWith(marked);
    if (Status written = ReplaceFile(drive / DatafileName, bytes, TemporaryDatafileName); !written) {
        if (keptList) {
            (void)ReplaceFile(list, earlierList);
        } else if (!hadList) {
            std::filesystem::remove(list, error);
        }
        return failedWith(written);
    }
    set.files.push_back(SetFileOf(DatafileName, bytes));
    // Listed at once: a backup cut short among the texts still leaves a
    // copy of the datafile that a restore can check and take.
    if (Status listed = WriteBackupSet(drive, set); !listed) return failedWith(listed);
    // The extra database copied and listed the same way; a copy left from
    // an older backup goes when there is none.
    const std::filesystem::path databaseCopy = drive / ExtraDatabaseName;
    if (db) {
        if (Status copied = db->CopyTo(databaseCopy); !copied) return failedWith(copied);
        std::string copy;
        if (Status read = ReadWholeFile(databaseCopy, copy, MaxExtraDatabaseBytes); !read) return failedWith(read);
        set.files.push_back(SetFileOf(ExtraDatabaseName, copy));
        if (Status listed = WriteBackupSet(drive, set); !listed) return failedWith(listed);
    } else if (!std::filesystem::remove(databaseCopy, error) && error) {
        return failedWith(Status::failure("Could not remove " + databaseCopy.string() + ": " + error.message()));
    }
    for (int n = 1; n <= count; ++n) {
        const RecordBytes& record = records[static_cast<std::size_t>(n - 1)];
        const std::string name = RebuildTextFileName(n);
        const std::string text = RebuildTextOf(DecodeRecord(record.data(), record.size()));
        if (Status written = ReplaceFile(drive / name, text); !written) return failedWith(written);
        set.files.push_back(SetFileOf(name, text));
    }
    std::vector<int> numbers;
    if (Status listed = RebuildTextsIn(drive, numbers); !listed) return failedWith(listed);
    for (const int n : numbers) {
        if (n <= count) continue;
        const std::filesystem::path file = drive / RebuildTextFileName(n);
        if (!std::filesystem::remove(file, error) && error) {
            return failedWith(Status::failure("Could not remove " + file.string() + ": " + error.message()));
        }
    }
    set.complete = true;
    if (Status finished = WriteBackupSet(drive, set); !finished) return failedWith(finished);
    UtilityResult result;
    result.leagues = count;
    return result;
}

UtilityResult RestoreDatafile(const std::filesystem::path& datafile, const std::filesystem::path& drive, double now,
                              Answered answered) {
    if (Status usable = CheckDriveFolder(drive, false); !usable) return failedWith(usable);
    BackupSet set;
    bool listed = false;
    if (Status read = ReadBackupSet(drive, set, listed); !read) return failedWith(read);
    const std::filesystem::path copy = drive / DatafileName;
    const std::filesystem::path list = drive / BackupSetName;
    if (listed && !set.complete && set.find(DatafileName) == nullptr) {
        return failedWith(Status::failure("The backup in " + drive.string() + " was not finished (" + list.string() +
                                          " says so) before its copy of the datafile was whole; nothing was "
                                          "restored."));
    }
    std::string bytes;
    if (Status read = ReadDatafileCopy(copy, bytes); !read) return failedWith(read);
    if (listed && !Matches(*set.find(DatafileName), bytes)) {
        return failedWith(Status::failure(copy.string() + " is not the copy the backup wrote: it does not match " +
                                          list.string() +
                                          ". It was changed or damaged afterwards; nothing was "
                                          "restored."));
    }
    DatabaseToRestore database;
    if (Status read = readListedDatabase(drive, set, listed, database); !read) return failedWith(read);
    if (!answered.has(Question::FaultyRecords)) {
        if (std::string facts = faultyRecords(copy, bytes); !facts.empty()) {
            return asking(Question::FaultyRecords, std::move(facts));
        }
    }
    return replaceDatafile(datafile, bytes, now, static_cast<int>(bytes.size() / RecordSize), &database);
}

UtilityResult RebuildDatafile(const std::filesystem::path& datafile, const std::filesystem::path& drive, double now,
                              Answered answered) {
    if (Status usable = CheckDriveFolder(drive, false); !usable) return failedWith(usable);
    BackupSet set;
    bool listed = false;
    if (Status read = ReadBackupSet(drive, set, listed); !read) return failedWith(read);
    const std::filesystem::path list = drive / BackupSetName;
    if (listed && !set.complete) {
        return failedWith(Status::failure("The backup in " + drive.string() + " was not finished (" + list.string() +
                                          " says so), so its rebuild texts may be missing or left from an older "
                                          "backup; nothing was rebuilt."));
    }

    std::vector<int> present;
    if (Status looked = RebuildTextsIn(drive, present); !looked) return failedWith(looked);
    int count = 0;
    if (listed) {
        count = set.leagues;
        for (int n = 1; n <= count; ++n) {
            if (!std::binary_search(present.begin(), present.end(), n)) {
                return failedWith(Status::failure("Could not read " + (drive / RebuildTextFileName(n)).string() +
                                                  ": it is missing from the backup that " + list.string() +
                                                  " lists; nothing was rebuilt."));
            }
        }
        if (!present.empty() && present.back() > count) {
            const int extra = *std::upper_bound(present.begin(), present.end(), count);
            return failedWith(Status::failure((drive / RebuildTextFileName(extra)).string() +
                                              " is not part of the backup that " + list.string() + " lists (" +
                                              textsNamed(count) +
                                              "); it may be left from an older backup. Nothing "
                                              "was rebuilt."));
        }
    } else {
        while (count < static_cast<int>(present.size()) && present[static_cast<std::size_t>(count)] == count + 1) {
            ++count;
        }
    }
    if (count == 0) {
        return failedWith(Status::failure("There is no " + (drive / RebuildTextFileName(1)).string() +
                                          " to rebuild from; the datafile was left as it is."));
    }
    if (static_cast<std::uintmax_t>(count) > MaxDatafileBytes / RecordSize) {
        return failedWith(Status::failure("There are " + textsNamed(count) + " in " + drive.string() +
                                          ", more than a datafile can hold; nothing was rebuilt."));
    }

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(count) * RecordSize);
    int changed = 0;
    std::string firstChanged;
    std::string text;
    std::set<std::string> identities;
    for (int n = 1; n <= count; ++n) {
        const std::string name = RebuildTextFileName(n);
        League league;
        if (Status read = ReadRebuildText(drive / name, league, &text); !read) return failedWith(read);
        if (listed && !Matches(*set.find(name), text) && changed++ == 0) firstChanged = (drive / name).string();
        // Two leagues never share an identity, and so frames: a text copied
        // by hand from another brings a league that gets a fresh one.
        if (const std::string identity = LeagueIdentityOf(league); !identity.empty()) {
            if (!identities.insert(identity).second) {
                GiveLeagueIdentity(league, std::vector<std::string>(identities.begin(), identities.end()));
                identities.insert(LeagueIdentityOf(league));
            }
        }
        const RecordBytes record = StoredRecordOf(league);
        bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    if (!listed && !answered.has(Question::UnlistedTexts)) {
        return asking(Question::UnlistedTexts, "There is no " + list.string() +
                                                   ", the list of files a backup leaves, so nothing tells "
                                                   "whether the rebuild texts there are one whole backup. " +
                                                   std::to_string(count) +
                                                   (count == 1 ? " rebuild text was found, Rebuild1.txt."
                                                               : " rebuild texts were found, Rebuild1.txt to " +
                                                                     RebuildTextFileName(count) + "."));
    }
    if (changed > 0 && !answered.has(Question::ChangedTexts)) {
        return asking(Question::ChangedTexts,
                      firstChanged + " was changed after the backup was made: it does not match " + list.string() +
                          (changed == 1 ? "." : " (nor do " + std::to_string(changed - 1) + " more)."));
    }
    DatabaseToRestore database;
    if (Status read = readListedDatabase(drive, set, listed, database); !read) return failedWith(read);
    return replaceDatafile(datafile, bytes, now, count, &database);
}

UtilityResult RestoreSafetyCopy(const std::filesystem::path& datafile, const std::filesystem::path& copy, double now) {
    std::string bytes;
    if (Status read = ReadSafetyCopy(copy, bytes); !read) return failedWith(read);
    // A copy made while there was an extra database holds it beside; one
    // made before leaves the database as it is (its frames show only while
    // they agree with the datafile put back).
    DatabaseToRestore database;
    const std::filesystem::path databaseCopy = SafetyCopyDatabaseOf(copy);
    std::error_code error;
    if (!databaseCopy.empty() && std::filesystem::exists(databaseCopy, error)) database.readOrKeepFailure(databaseCopy);
    return replaceDatafile(datafile, bytes, now, static_cast<int>(bytes.size() / RecordSize), &database);
}

}  // namespace pv
