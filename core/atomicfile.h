#pragma once

// Whole files read and replaced in one step: the one reader and the one
// writer of every file the program and the tools read or write whole (the
// datafile's replacements, backups, rebuild texts, safety copies, CSV files,
// printed PDFs).
//
// Reading never blocks and never allocates for what it will refuse: a name
// that is no ordinary file (a named pipe, a device, a folder, a socket) is
// refused before it is opened; the file is then opened without waiting and
// checked again, and its size checked against the caller's limit before a
// byte is read.
//
// A replacement is written completely to a fresh temporary file beside the
// target, flushed to the disk and renamed over the target, so that a write
// killed at any moment leaves the old file or the new one, and a write that
// fails leaves the old file untouched (the temporary file is removed) and
// says why, naming the file that failed. The temporary file has a fixed name
// (the target's name + ".new" unless the caller names it), so whatever a
// killed write left under it is removed by the next write of the same target.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/filehandle.h"
#include "core/leaguerecord.h"
#include "core/status.h"

namespace pv {

// The folder that holds `file` as the user would look for it: absolute and
// without "." or ".." parts.
std::filesystem::path FolderOf(const std::filesystem::path& file);

// The file a chain of symbolic links starting at `file` ends at: `file`
// itself when it is no link. A chain of more than 40 links ends where it is.
std::filesystem::path FinalTargetOf(const std::filesystem::path& file);

// Opens `file` for reading, without blocking and following links, and checks
// that it is an ordinary file of at most `limit` bytes. On success `handle`
// holds the open file and `size` its length. With `missing` given, a file
// that does not exist is no failure: *missing is set and `handle` stays
// invalid. A failure names the file: missing, a folder, "not an ordinary
// file" (a pipe, a device, a socket) or too large.
Status OpenForReading(const std::filesystem::path& file, std::uintmax_t limit, FileHandle& handle, std::uintmax_t& size,
                      bool* missing = nullptr);

// The whole content of the ordinary file `file` (see OpenForReading), which
// may be at most `limit` bytes long.
Status ReadWholeFile(const std::filesystem::path& file, std::string& out, std::uintmax_t limit);

// The failure of a file larger than `limit`: it names the file and both sizes.
Status TooLarge(const std::filesystem::path& file, std::uintmax_t size, std::uintmax_t limit);

// One replacement of a file, in two steps, for writers that produce the
// content piece by piece or through a library that writes a path itself (a
// PDF): begin() makes the temporary file, the content goes into it (write(),
// or anything that writes the path temporary() in place), commit() flushes
// it and renames it over the target. Destroyed without a commit, it removes
// the temporary file and leaves the target as it was.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&& other) noexcept;

    // Prepares to replace (or create) `file`. A symbolic link is followed to
    // the file it names, which is then replaced (the link stays a link). The
    // target must be missing or an ordinary file; one without write
    // permission is refused, for root too. A stale temporary file is removed
    // and the new one created exclusively beside the target, so that nothing
    // else under its name (a pipe, a link, the tail of an older write) takes
    // part; a folder or a device under that name is refused, not removed.
    // A folder that is missing or takes no new file is named in the failure.
    // `temporaryName` is a file name only; empty, or the target's own name,
    // means the target's name + ".new".
    Status begin(const std::filesystem::path& file, const std::filesystem::path& temporaryName = {});

    // The file renamed over at commit (a link's final target) and the
    // temporary file that takes the content.
    const std::filesystem::path& target() const { return m_target; }
    const std::filesystem::path& temporary() const { return m_temporary; }

    // Appends `bytes` to the temporary file. A failure abandons the replacement.
    Status write(std::string_view bytes);

    // Gives the temporary file the permission bits of the file it replaces
    // (and its owner, where this process may) and flushes it to the disk. A
    // failure abandons the replacement.
    Status flush();

    // Flushes the temporary file (unless flush() did), renames it over the
    // target and flushes the folder. A failure removes the temporary file and
    // leaves the target as it was.
    Status commit();

    // Removes the temporary file; the target stays as it was.
    void abandon();

    bool active() const { return m_handle.valid(); }

private:
    Status failedTemporary(int error);

    std::filesystem::path m_named;
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    FileHandle m_handle;
    bool m_pending = false;  // the temporary file is ours and not yet renamed
    bool m_exists = false;
    bool m_flushed = false;
    unsigned m_mode = 0;
    unsigned m_owner = 0;
    unsigned m_group = 0;
};

// Replaces (or creates) `file` with `bytes` through a FileReplacement.
Status ReplaceFile(const std::filesystem::path& file, std::string_view bytes,
                   const std::filesystem::path& temporaryName = {});

struct FileContent {
    std::filesystem::path file;
    std::string_view bytes;
};

// Replaces several files as one: every temporary file is written and flushed
// before the first rename, so a file that cannot be written (a full disk, a
// size limit) leaves every target as it was. Two names of the same file are
// refused. Only a rename that fails after an earlier one succeeded (the
// folder made read-only in between) leaves some targets new.
Status ReplaceFiles(const std::vector<FileContent>& files);

// Replaces the datafile `datafile` by exactly `records`, in order, through
// its temporary file "pvale.new" (TemporaryFileFor): records it held beyond
// them are gone afterwards.
Status ReplaceAllRecords(const std::filesystem::path& datafile, const std::vector<RecordBytes>& records);

}  // namespace pv
