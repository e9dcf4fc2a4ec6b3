/*
 * Keeps each league's ball-by-ball frames and handicap settings in an SQLite file, in rows keyed
 * by the league's identity. Reads connect on demand and take a missing file as nothing stored.
 * Changes to rows go through one transaction helper, which creates the file and its tables when
 * first needed and rolls back on failure. Whole-database copies in and out use SQLite's online
 * backup instead, after the source has been checked. The functions at the end share one database
 * per process, opened at first use and kept until it is reset.
 */
#include "core/extradb.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <functional>
#include <system_error>

#include "core/atomicfile.h"

namespace pv {

namespace {

// The layout this program writes; a file of a later layout is refused
// rather than read half-understood.
constexpr int SchemaVersion = 1;

// Another process (the tools) may hold the file for a moment.
constexpr int BusyMilliseconds = 2000;

// Runs again at every write, so each statement must do no harm to tables that exist already. The
// user_version set at the end is what hasTables and verify read, so it has to change together with
// SchemaVersion. The last two handicap columns allow NULL, which stands for a setting that is not
// given.
constexpr const char* Schema =
    "CREATE TABLE IF NOT EXISTS frames ("
    " league TEXT NOT NULL,"
    " week REAL NOT NULL,"
    " game INTEGER NOT NULL,"
    " total INTEGER NOT NULL,"
    " balls TEXT NOT NULL,"
    " PRIMARY KEY (league, week, game)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS handicap ("
    " league TEXT NOT NULL PRIMARY KEY,"
    " active INTEGER NOT NULL,"
    " basis INTEGER NOT NULL,"
    " percentage INTEGER NOT NULL,"
    " maximum INTEGER,"
    " entering_average INTEGER) WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

// The cause of an SQLite failure as the user reads it.
std::string causeOf(sqlite3* db, int code) {
    // openConnection turns on extended result codes, which keep the primary code in the low byte.
    // SQLITE_BUSY_SNAPSHOT, for example, is 517 (0x205), and 517 & 0xFF gives 5, SQLITE_BUSY.
    switch (code & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return "it is damaged or is no database of this program";
    case SQLITE_READONLY:
        return "it is read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "another program is using it";
    case SQLITE_FULL:
        return "the disk is full";
    case SQLITE_CANTOPEN:
        return "it cannot be opened";
    default:
        break;
    }
    // sqlite3_errmsg tells of the latest call on the connection, so the text must be built before
    // anything else is done with it. Without a connection only the general text of the code is
    // left.
    const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return message != nullptr ? message : sqlite3_errstr(code);
}

// `what` is a bare verb that follows "Could not", such as "read" or "write". `db` may be null when
// there is no connection to ask.
Status failed(const char* what, const std::filesystem::path& file, sqlite3* db, int code) {
    return Status::failure(std::string("Could not ") + what + " " + file.string() + ": " + causeOf(db, code) + ".");
}

Status damaged(const std::filesystem::path& file) {
    return Status::failure("Could not read " + file.string() + ": it is damaged or is no database of this program.");
}

// One prepared statement, finalized when it goes.
class Statement {
public:
    // A failed prepare leaves the statement null, which sqlite3_finalize accepts, so the
    // destructor needs no check. Callers look at prepared() before they bind or step. Only the
    // first statement of `sql` is compiled.
    Statement(sqlite3* db, const char* sql) { m_code = sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int prepared() const { return m_code; }
    void bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may go before the
        // statement is stepped. Parameter indexes count from 1, while the result columns read
        // elsewhere count from 0.
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, double value) { sqlite3_bind_double(m_statement, index, value); }
    void bind(int index, int value) { sqlite3_bind_int(m_statement, index, value); }
    void bind(int index, const std::optional<int>& value) {
        if (value)
            sqlite3_bind_int(m_statement, index, *value);
        else
            sqlite3_bind_null(m_statement, index);
    }
    int step() { return sqlite3_step(m_statement); }
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
    int m_code = SQLITE_OK;
};

// A game's balls as one compact text: per ball "frame-ball-down-standing",
// standing as three hexadecimal digits of the pin bits or "?" for a count
// only, and "F" appended for a foul; balls separated by a blank.
std::string ballsText(const FrameBalls& balls) {
    // A first ball in frame 1 that fells 8 pins and leaves bits 0x240 becomes "1-1-8-240", or
    // "1-1-8-240F" with a foul. The digits are lower case, so the capital F of a foul stands apart
    // from the hexadecimal f.
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    for (const FrameBall& ball : balls) {
        if (!text.empty()) text += ' ';
        text += std::to_string(ball.frame) + '-' + std::to_string(ball.ball) + '-' + std::to_string(ball.down) + '-';
        if (ball.standing) {
            // Three digits are written even for small values, 0x005 as "005", because parseBalls
            // takes no other length.
            const unsigned pins = *ball.standing;
            text += Hex[(pins >> 8) & 0xF];
            text += Hex[(pins >> 4) & 0xF];
            text += Hex[pins & 0xF];
        } else {
            text += '?';
        }
        if (ball.foul) text += 'F';
    }
    return text;
}

// Reads a decimal number within low..high that is followed by `end`, and removes both from the
// front of `text`: "10-2-7-" gives 10 and leaves "2-7-". A number that ends the text without `end`
// is refused, and so is one too large for an int. `text` moves on only on success.
bool readNumber(std::string_view& text, int& out, int low, int high, char end) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [next, error] = std::from_chars(first, last, out);
    if (error != std::errc() || out < low || out > high || next == last || *next != end) return false;
    text.remove_prefix(static_cast<std::size_t>(next - first) + 1);
    return true;
}

// The reverse of ballsText; false for a text it never writes.
bool parseBalls(std::string_view text, FrameBalls& out) {
    // An empty text is valid and gives a game without balls. On false, `out` may hold the balls
    // read so far, so the caller must drop them.
    out.clear();
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        std::string_view token = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        // A blank must have another ball after it, so a text ending in one is refused. Two blanks
        // in a row leave an empty token, which readNumber refuses.
        if (blank != std::string_view::npos && text.empty()) return false;
        FrameBall ball;
        if (!readNumber(token, ball.frame, 1, 10, '-') || !readNumber(token, ball.ball, 1, 3, '-') ||
            !readNumber(token, ball.down, 0, 10, '-'))
            return false;
        // The foul mark has to come off before the pins are read, since from_chars would take F as
        // a hexadecimal digit. "3ffF" is thus the pins 3ff with a foul.
        if (!token.empty() && token.back() == 'F') {
            ball.foul = true;
            token.remove_suffix(1);
        }
        if (token == "?") {
            ball.standing.reset();
        } else {
            unsigned pins = 0;
            auto [next, error] = std::from_chars(token.data(), token.data() + token.size(), pins, 16);
            // from_chars stops at the first character that is no digit and still reports success,
            // so "0g1" is caught only by the check that it reached the end of the token.
            if (token.size() != 3 || error != std::errc() || next != token.data() + token.size() || pins > FullRack)
                return false;
            ball.standing = static_cast<PinSet>(pins);
        }
        out.push_back(ball);
    }
    return true;
}

// True for a file that is not there, so that it can be created. Otherwise one write bit for anyone
// is enough: mode 0644 & 0222 leaves 0200, mode 0444 leaves 0. Only the mode counts, so a file
// marked read-only is left alone even when the user's rights would let it be written.
bool writable(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) != 0 || (info.st_mode & 0222) != 0;
}

// The database's layout version, or a failure naming the file.
Status versionOf(sqlite3* db, const std::filesystem::path& file, int& version) {
    // SQLite reads nothing from the file on opening it, so this first query is also where a file
    // that is no database shows itself. A database without a layout yet answers 0.
    Statement statement(db, "PRAGMA user_version");
    int code = statement.prepared();
    if (code == SQLITE_OK) code = statement.step();
    if (code != SQLITE_ROW) return failed("read", file, db, code);
    version = sqlite3_column_int(statement.get(), 0);
    return Status::success();
}

// A whole-file check of an opened database: its layout is one this program
// knows and its pages hold together.
Status verify(sqlite3* db, const std::filesystem::path& file) {
    // The layout comes first, so that a file of a later layout is told as such before its pages
    // are looked at.
    int version = 0;
    if (Status read = versionOf(db, file, version); !read) return read;
    if (version > SchemaVersion)
        return Status::failure("Could not read " + file.string() +
                               ": it was written by a newer version of the program.");
    Statement check(db, "PRAGMA quick_check");
    int code = check.prepared();
    if (code == SQLITE_OK) code = check.step();
    if (code != SQLITE_ROW) return failed("read", file, db, code);
    // quick_check answers with the single row "ok" for a sound file and with descriptions of the
    // faults otherwise, so the first row settles it.
    const unsigned char* result = sqlite3_column_text(check.get(), 0);
    if (result == nullptr || std::strcmp(reinterpret_cast<const char*>(result), "ok") != 0) return damaged(file);
    return Status::success();
}

// Opens `path` (a file name, or ":memory:") and sets the busy timeout.
int openConnection(const std::string& path, int flags, sqlite3*& db) {
    // SQLite usually hands out a connection even when opening fails. The caller must close it in
    // either case, and may take the cause from it first.
    db = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (db != nullptr) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, BusyMilliseconds);
    }
    return code;
}

// Copies the whole of `source` into `target` (the online backup) as one
// transaction of `target`.
int copyDatabase(sqlite3* source, sqlite3* target) {
    // A backup that cannot start leaves its error on the target connection, so the code is fetched
    // from there.
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (backup == nullptr) return sqlite3_errcode(target);
    // -1 copies all the pages in one step. The finish call must follow even a failed step, to
    // release the backup; its own code counts only when the step was complete, so the first
    // failure is the one reported.
    int code = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (code == SQLITE_DONE) code = finished;
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Falls back to the name as given when the working directory cannot be found out.
std::filesystem::path absoluteOf(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return error ? file : absolute;
}

// Refuses a name that is there but no ordinary file (a folder, a pipe).
Status checkOrdinary(const std::filesystem::path& file, const std::filesystem::path& named, bool& missing) {
    // `file` is the path looked at and `named` the one shown in messages. Links are followed, so a
    // link to an ordinary file passes. Absence is tested before `error`, because a name that is
    // not there may set that too, and here it is no failure.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    missing = status.type() == std::filesystem::file_type::not_found;
    if (missing || status.type() == std::filesystem::file_type::regular) return Status::success();
    if (error) return Status::failure("Could not read " + named.string() + ": " + error.message() + ".");
    return Status::failure("Could not read " + named.string() + ": it is not an ordinary file.");
}

}  // namespace

// One connection, made when first needed and then kept. A null `db` means not connected, and each
// later call looks for the file again, so a database that appears after Open is found.
struct ExtraDatabase::Impl {
    std::filesystem::path file;      // as named, for messages
    std::filesystem::path absolute;  // as opened, whatever the working directory is later
    sqlite3* db = nullptr;

    ~Impl() { close(); }

    void close() {
        if (db != nullptr) sqlite3_close_v2(db);
        db = nullptr;
    }

    // Connects to the file when it exists (or, with `create`, creates it).
    // `present` tells whether there is a database to read afterwards.
    Status connect(bool create, bool& present) {
        // An open connection is taken as it is, so the whole-file check runs once per connection
        // and not at every call.
        present = db != nullptr;
        if (db != nullptr) return Status::success();
        bool missing = false;
        if (Status ordinary = checkOrdinary(absolute, file, missing); !ordinary) return ordinary;
        // No file is a success with `present` false, which the readers take as nothing stored.
        if (missing && !create) return Status::success();
        int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        // A read-only file can still be read this way. A missing file counts as writable, so the
        // create flag is kept for it.
        if (!writable(absolute)) flags = SQLITE_OPEN_READONLY;
        sqlite3* opened = nullptr;
        const int code = openConnection(absolute.string(), flags, opened);
        if (code != SQLITE_OK) {
            // The message is made before the close because its text belongs to the connection.
            Status failure = failed(missing ? "create" : "open", file, opened, code);
            sqlite3_close_v2(opened);
            return failure;
        }
        // A file just created has no layout or pages to check yet.
        if (!missing) {
            if (Status checked = verify(opened, file); !checked) {
                sqlite3_close_v2(opened);
                return checked;
            }
        }
        // The connection is kept only once it has passed the check, so `db` never holds a file
        // that was refused.
        db = opened;
        present = true;
        return Status::success();
    }

    // Whether the connected database holds the tables yet (a file another
    // tool made empty, or a copy of an empty database, holds none).
    Status hasTables(bool& has) {
        // The readers ask this before they select, since a query on a table that is not there
        // would come back as an error rather than as no rows.
        int version = 0;
        if (Status read = versionOf(db, file, version); !read) return read;
        has = version >= 1;
        return Status::success();
    }

    Status exec(const char* sql, const char* what) {
        const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return code == SQLITE_OK ? Status::success() : failed(what, file, db, code);
    }

    // Runs `body` as one transaction, creating the file and its tables when
    // needed. A failure rolls back and leaves the file as it was.
    Status write(const std::function<int(sqlite3*)>& body) {
        if (!writable(absolute)) return Status::failure("Could not write " + file.string() + ": it is read-only.");
        // Opened while it was read-only: open again now that it may be written.
        if (db != nullptr && sqlite3_db_readonly(db, "main") == 1) close();
        bool present = false;
        // Must be found out before connect, which creates the file; the clean-up after a failure
        // depends on it.
        const bool existed = db != nullptr || std::filesystem::exists(absolute);
        if (Status connected = connect(true, present); !connected) return connected;
        // IMMEDIATE takes the write lock at the start, so a wait for another process happens here
        // and not halfway through the changes.
        if (Status begun = exec("BEGIN IMMEDIATE", "write"); !begun) return begun;
        // The tables are made inside the transaction, so a failing `body` takes them back along
        // with its own rows.
        int code = sqlite3_exec(db, Schema, nullptr, nullptr, nullptr);
        if (code == SQLITE_OK) code = body(db);
        if (code == SQLITE_OK) code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (code == SQLITE_OK) return Status::success();
        // Made before the rollback, which would replace the connection's error text.
        Status failure = failed("write", file, db, code);
        // SQLite ends the transaction by itself on some errors, such as a full disk. Autocommit is
        // then on again, and another ROLLBACK would only fail.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!existed) {
            // Nothing was stored: leave no empty file behind.
            close();
            std::error_code error;
            std::filesystem::remove(absolute, error);
        }
        return failure;
    }
};

namespace {

// Runs one statement with its parameters bound by `bind`; SQLITE_OK or the failure code.
int run(sqlite3* db, const char* sql, const std::function<void(Statement&)>& bind) {
    // A row counts as success just as completion does, and a DELETE that matches nothing is also
    // SQLITE_OK.
    Statement statement(db, sql);
    if (statement.prepared() != SQLITE_OK) return statement.prepared();
    bind(statement);
    const int code = statement.step();
    return code == SQLITE_DONE || code == SQLITE_ROW ? SQLITE_OK : code;
}

}  // namespace

// A datafile named without a folder gives the bare database name, relative to the working
// directory.
std::filesystem::path ExtraDatabaseBeside(const std::filesystem::path& datafile) {
    return datafile.parent_path() / ExtraDatabaseName;
}

ExtraDatabase::ExtraDatabase(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because Impl must be a complete type where its unique_ptr is destroyed.
ExtraDatabase::~ExtraDatabase() = default;

// Succeeds without creating anything when there is no file; the first write makes it. A file that
// is there must pass verify, and on failure `out` is left as it was.
Status ExtraDatabase::Open(const std::filesystem::path& file, std::unique_ptr<ExtraDatabase>& out) {
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    impl->absolute = absoluteOf(file);
    bool present = false;
    if (Status connected = impl->connect(false, present); !connected) return connected;
    out.reset(new ExtraDatabase(std::move(impl)));
    return Status::success();
}

const std::filesystem::path& ExtraDatabase::file() const { return impl_->file; }

Status ExtraDatabase::FramesOf(const std::string& id, std::vector<GameFrames>& out) {
    out.clear();
    bool present = false;
    // One return serves two cases: the failure to connect, or success with no frames when there is
    // no file.
    if (Status connected = impl_->connect(false, present); !connected || !present) return connected;
    bool tables = false;
    if (Status checked = impl_->hasTables(tables); !checked || !tables) return checked;
    Statement statement(impl_->db, "SELECT week, game, total, balls FROM frames WHERE league = ?1 ORDER BY week, game");
    if (statement.prepared() != SQLITE_OK) return failed("read", impl_->file, impl_->db, statement.prepared());
    statement.bind(1, id);
    int code = SQLITE_ROW;
    while ((code = statement.step()) == SQLITE_ROW) {
        sqlite3_stmt* row = statement.get();
        GameFrames game;
        game.weekDate = sqlite3_column_double(row, 0);
        game.game = sqlite3_column_int(row, 1);
        game.total = sqlite3_column_int(row, 2);
        const unsigned char* balls = sqlite3_column_text(row, 3);
        // One game that cannot be read fails the whole call and empties `out`, so the caller never
        // takes part of the frames for all of them.
        if (balls == nullptr || !parseBalls(reinterpret_cast<const char*>(balls), game.balls)) {
            out.clear();
            return damaged(impl_->file);
        }
        out.push_back(std::move(game));
    }
    // The loop ends on any code but a row; only SQLITE_DONE means that every row was read.
    if (code != SQLITE_DONE) {
        out.clear();
        return failed("read", impl_->file, impl_->db, code);
    }
    return Status::success();
}

namespace {

// Rows under no identity would be shared by every league without one.
Status noIdentity(const std::filesystem::path& file) {
    return Status::failure("Could not write " + file.string() + ": the league has no identity to store it under.");
}

}  // namespace

namespace {

// Stores one game's row, replacing the row of the same date and game.
int insertGame(sqlite3* db, const std::string& id, const GameFrames& game) {
    // The key holds the week's date as a double, so a later save replaces this row only when it
    // passes exactly the same value.
    const std::string balls = ballsText(game.balls);
    return run(db, "INSERT OR REPLACE INTO frames (league, week, game, total, balls) VALUES (?1, ?2, ?3, ?4, ?5)",
               [&](Statement& s) {
                   s.bind(1, id);
                   s.bind(2, game.weekDate);
                   s.bind(3, game.game);
                   s.bind(4, game.total);
                   s.bind(5, balls);
               });
}

}  // namespace

Status ExtraDatabase::SaveFrames(const std::string& id, const GameFrames& frames) {
    if (id.empty()) return noIdentity(impl_->file);
    return impl_->write([&](sqlite3* db) { return insertGame(db, id, frames); });
}

namespace {

// A removal writes nothing (and creates no file) while there is no database.
bool nothingStored(const std::filesystem::path& file, sqlite3* db) {
    // An open connection or a file on disk is enough for the removal to go on to write().
    std::error_code error;
    return db == nullptr && !std::filesystem::exists(file, error);
}

}  // namespace

// The date is compared exactly, so it must be the very value the frames were saved under. Removing
// a game that has no frames succeeds.
Status ExtraDatabase::RemoveGameFrames(const std::string& id, double weekDate, int game) {
    if (nothingStored(impl_->absolute, impl_->db)) return Status::success();
    return impl_->write([&](sqlite3* db) {
        return run(db, "DELETE FROM frames WHERE league = ?1 AND week = ?2 AND game = ?3", [&](Statement& s) {
            s.bind(1, id);
            s.bind(2, weekDate);
            s.bind(3, game);
        });
    });
}

Status ExtraDatabase::RemoveWeekFrames(const std::string& id, double weekDate) {
    if (nothingStored(impl_->absolute, impl_->db)) return Status::success();
    return impl_->write([&](sqlite3* db) {
        return run(db, "DELETE FROM frames WHERE league = ?1 AND week = ?2", [&](Statement& s) {
            s.bind(1, id);
            s.bind(2, weekDate);
        });
    });
}

// Applies to every week of the league. With `games` 3 the rows of games 1 to 3 stay, and those of
// game 4 and up go.
Status ExtraDatabase::RemoveFramesAbove(const std::string& id, int games) {
    if (nothingStored(impl_->absolute, impl_->db)) return Status::success();
    return impl_->write([&](sqlite3* db) {
        return run(db, "DELETE FROM frames WHERE league = ?1 AND game > ?2", [&](Statement& s) {
            s.bind(1, id);
            s.bind(2, games);
        });
    });
}

Status ExtraDatabase::RemoveLeague(const std::string& id) {
    if (nothingStored(impl_->absolute, impl_->db)) return Status::success();
    return impl_->write([&](sqlite3* db) {
        // Both deletes share one transaction, so the league leaves both tables or neither.
        int code = run(db, "DELETE FROM frames WHERE league = ?1", [&](Statement& s) { s.bind(1, id); });
        if (code == SQLITE_OK)
            code = run(db, "DELETE FROM handicap WHERE league = ?1", [&](Statement& s) { s.bind(1, id); });
        return code;
    });
}

// An empty list clears the league's frames. When a row fails, the rollback brings back the old
// frames deleted just before. Of two entries with the same date and game, the later one stays.
Status ExtraDatabase::ReplaceLeagueFrames(const std::string& id, const std::vector<GameFrames>& frames) {
    if (id.empty()) return noIdentity(impl_->file);
    if (frames.empty() && nothingStored(impl_->absolute, impl_->db)) return Status::success();
    return impl_->write([&](sqlite3* db) {
        int code = run(db, "DELETE FROM frames WHERE league = ?1", [&](Statement& s) { s.bind(1, id); });
        for (std::size_t i = 0; code == SQLITE_OK && i < frames.size(); ++i) code = insertGame(db, id, frames[i]);
        return code;
    });
}

Status ExtraDatabase::MoveWeekFrames(const std::string& id, double fromDate, double toDate) {
    // Equal dates leave nothing to move, so the database is not even opened for them.
    if (fromDate == toDate || nothingStored(impl_->absolute, impl_->db)) return Status::success();
    // The moved week's frames take the new date; any left there before go.
    return impl_->write([&](sqlite3* db) {
        return run(db, "UPDATE OR REPLACE frames SET week = ?3 WHERE league = ?1 AND week = ?2", [&](Statement& s) {
            s.bind(1, id);
            s.bind(2, fromDate);
            s.bind(3, toDate);
        });
    });
}

Status ExtraDatabase::HandicapOf(const std::string& id, HandicapSettings& out) {
    // Set first, so that no file, no tables and no row for the league all give the default
    // settings with success.
    out = HandicapSettings{};
    bool present = false;
    if (Status connected = impl_->connect(false, present); !connected || !present) return connected;
    bool tables = false;
    if (Status checked = impl_->hasTables(tables); !checked || !tables) return checked;
    Statement statement(impl_->db,
                        "SELECT active, basis, percentage, maximum, entering_average FROM handicap WHERE league = ?1");
    if (statement.prepared() != SQLITE_OK) return failed("read", impl_->file, impl_->db, statement.prepared());
    statement.bind(1, id);
    const int code = statement.step();
    if (code == SQLITE_DONE) return Status::success();
    if (code != SQLITE_ROW) return failed("read", impl_->file, impl_->db, code);
    sqlite3_stmt* row = statement.get();
    const auto optional = [&](int column) -> std::optional<int> {
        // sqlite3_column_int reads NULL as 0, so the type is asked first; otherwise a maximum that
        // is not set would look like a maximum of 0.
        if (sqlite3_column_type(row, column) == SQLITE_NULL) return std::nullopt;
        return sqlite3_column_int(row, column);
    };
    out.on = sqlite3_column_int(row, 0) != 0;
    out.basis = sqlite3_column_int(row, 1);
    out.percentage = sqlite3_column_int(row, 2);
    out.maximum = optional(3);
    out.enteringAverage = optional(4);
    return Status::success();
}

// The whole row is replaced, so `settings` must carry every value and not just the changed ones.
// Unset optional values are stored as NULL, which HandicapOf reads back as unset.
Status ExtraDatabase::SaveHandicap(const std::string& id, const HandicapSettings& settings) {
    if (id.empty()) return noIdentity(impl_->file);
    return impl_->write([&](sqlite3* db) {
        return run(db,
                   "INSERT OR REPLACE INTO handicap (league, active, basis, percentage, maximum, entering_average)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                   [&](Statement& s) {
                       s.bind(1, id);
                       s.bind(2, settings.on ? 1 : 0);
                       s.bind(3, settings.basis);
                       s.bind(4, settings.percentage);
                       s.bind(5, settings.maximum);
                       s.bind(6, settings.enteringAverage);
                   });
    });
}

Status ExtraDatabase::CopyTo(const std::filesystem::path& target) {
    bool present = false;
    if (Status connected = impl_->connect(false, present); !connected) return connected;
    // Without a file the copy is an empty database of this layout.
    sqlite3* memory = nullptr;
    if (!present) {
        const int code = openConnection(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, memory);
        if (code != SQLITE_OK || sqlite3_exec(memory, Schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(memory);
            // The connection is closed by now, so the cause comes from the code alone.
            // SQLITE_NOMEM is reported when it was the schema that failed.
            return failed("copy", impl_->file, nullptr, code == SQLITE_OK ? SQLITE_NOMEM : code);
        }
    }
    sqlite3* source = present ? impl_->db : memory;

    FileReplacement replacement;
    Status status = replacement.begin(target);
    if (status) {
        sqlite3* copy = nullptr;
        // Opened without the create flag, so the temporary file must already exist once begin has
        // succeeded.
        int code = openConnection(replacement.temporary().string(), SQLITE_OPEN_READWRITE, copy);
        if (code == SQLITE_OK) code = copyDatabase(source, copy);
        if (code != SQLITE_OK)
            status = failed("write", target, copy, code);
        else if (copy != nullptr && sqlite3_close(copy) != SQLITE_OK)
            status = failed("write", target, copy, sqlite3_errcode(copy));
        else
            copy = nullptr;
        if (copy != nullptr) sqlite3_close_v2(copy);
        // Reached with success only after the copy is whole and closed, so a failed copy is never
        // committed over `target`.
        if (status) status = replacement.commit();
    }
    if (memory != nullptr) sqlite3_close_v2(memory);
    return status;
}

// The source is opened read-only and checked in full before this database is touched, so a damaged
// copy changes nothing. Unlike in connect, a missing file is a failure here.
Status ExtraDatabase::ReplaceWith(const std::filesystem::path& source) {
    bool missing = false;
    if (Status ordinary = checkOrdinary(source, source, missing); !ordinary) return ordinary;
    if (missing) return Status::failure("Could not read " + source.string() + ": " + std::strerror(ENOENT) + ".");
    sqlite3* from = nullptr;
    int code = openConnection(source.string(), SQLITE_OPEN_READONLY, from);
    if (code != SQLITE_OK) {
        Status failure = failed("read", source, from, code);
        sqlite3_close_v2(from);
        return failure;
    }
    Status status = verify(from, source);
    if (status) {
        // The backup writes the whole copy as one transaction of this database.
        if (!writable(impl_->absolute))
            status = Status::failure("Could not write " + impl_->file.string() + ": it is read-only.");
        bool present = false;
        if (status) status = impl_->connect(true, present);
        if (status) {
            // Copies into the connection already held, so this object goes on working and reads
            // the new content from then on.
            code = copyDatabase(from, impl_->db);
            if (code != SQLITE_OK) status = failed("write", impl_->file, impl_->db, code);
        }
    }
    sqlite3_close_v2(from);
    return status;
}

namespace {

std::unique_ptr<ExtraDatabase> TheDatabase;

}  // namespace

// The bare name is resolved against the working directory at the first successful open and stays
// fixed until a reset. A failed open keeps nothing, so the next call tries again. The pointer
// belongs to TheDatabase and must not be used after ResetExtraDatabase.
ExtraDatabase* TheExtraDatabase(Status* status) {
    if (!TheDatabase) {
        Status opened = ExtraDatabase::Open(ExtraDatabaseName, TheDatabase);
        if (!opened) {
            TheDatabase.reset();
            if (status != nullptr) *status = opened;
            return nullptr;
        }
    }
    if (status != nullptr) *status = Status::success();
    return TheDatabase.get();
}

Status StoredFramesOf(const League& league, std::vector<GameFrames>& out) {
    out.clear();
    const std::string id = LeagueIdentityOf(league);
    // A league without an identity can have nothing stored, so this is success with no frames, and
    // the database is not opened.
    if (id.empty()) return Status::success();
    Status opened;
    ExtraDatabase* database = TheExtraDatabase(&opened);
    if (database == nullptr) return opened;
    return database->FramesOf(id, out);
}

// Closes the connection and ends all pointers handed out. The next use opens the file found in the
// working directory at that time.
void ResetExtraDatabase() { TheDatabase.reset(); }

// Without an identity `change` is not called and the result is success, whereas SaveFrames and
// SaveHandicap refuse an empty one. Otherwise the result is that of `change`, or the reason the
// database did not open.
Status ChangeExtraDatabase(const std::string& id, const std::function<Status(ExtraDatabase&)>& change) {
    if (id.empty()) return Status::success();
    Status opened;
    ExtraDatabase* db = TheExtraDatabase(&opened);
    return db != nullptr ? change(*db) : opened;
}

}  // namespace pv
