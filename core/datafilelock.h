#pragma once

// One writer of a datafile at a time. The program holds the lock while it
// runs, and each command-line tool that writes the datafile holds it for the
// length of its command, so that no one writes an old copy of a league over
// another's change.
//
// The lock is an advisory lock on the lock file "pvale.lck" beside the
// datafile (beside the file a link ends at, where its journal and temporary
// file are). The kernel releases it when its holder's process ends in any
// way, so a lock file left behind by a crash or a kill is simply not locked
// and the next taker gets it. The lock file stays in place; it holds the
// holder's process number and name, which only serve the message of a
// refused taker and are never trusted for the decision.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/filehandle.h"
#include "core/status.h"

namespace pv {

inline constexpr const char* LockFileName = "pvale.lck";

// The holder named by the program in its lock file: a refused taker says
// that the program has the datafile open.
inline constexpr std::string_view ProgramHolder = "program";

// The lock file of `datafile`: "pvale.lck" in the folder of the file a chain
// of links starting at `datafile` ends at.
std::filesystem::path LockFileFor(const std::filesystem::path& datafile);

// True when a DatafileLock of this process holds the lock of `datafile`.
// Another lock taken in the same process would be refused, so code that
// must not write under someone else's lock asks this first.
bool LockHeldInThisProcess(const std::filesystem::path& datafile);

class DatafileLock {
public:
    DatafileLock() = default;
    ~DatafileLock();
    DatafileLock(const DatafileLock&) = delete;
    DatafileLock& operator=(const DatafileLock&) = delete;

    enum class Refusal {
        None,              // the lock is held, or acquire was not called
        HeldElsewhere,     // another process (or another lock in this one) holds it
        FolderUnwritable,  // no lock file can be made (a read-only or missing folder): nor can anything else
        Failed,            // the lock file is no ordinary file, or the system refused the lock
    };

    // Takes the lock of `datafile` without waiting, for `holder` (ProgramHolder,
    // or a tool's name and command, e.g. "pinvale-utils restore"). A lock file
    // that exists must be an ordinary file; anything else under its name (a
    // folder, a pipe, a device, a link) is refused without being opened. A
    // failure says why, naming the datafile: a lock held elsewhere by its
    // recorded holder and process (or, with none recorded, by the lock file),
    // any other by the lock file and the cause; refusal() tells the kinds
    // apart. Taking a lock this object already holds succeeds at once.
    Status acquire(const std::filesystem::path& datafile, std::string_view holder);

    // Lets the lock go (the destructor does it too). The lock file stays.
    void release();

    bool held() const { return m_handle.valid(); }
    Refusal refusal() const { return m_refusal; }

private:
    FileHandle m_handle;
    Refusal m_refusal = Refusal::None;
    unsigned long long m_device = 0;  // the lock file held, for LockHeldInThisProcess
    unsigned long long m_inode = 0;
};

}  // namespace pv
