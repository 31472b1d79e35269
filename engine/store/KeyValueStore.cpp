#include "engine/store/KeyValueStore.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/services/Log.h"
#include "engine/store/Sqlite.h"

namespace engine {

namespace fs = std::filesystem;

namespace detail {

struct StoreImpl {
    // A write made inside the open batch, kept until its commit so that a batch whose commit
    // fails can be written again elsewhere. Slots are reused, so steady batches allocate nothing.
    struct Done {
        int op = 0;
        std::string key;
        int32_t i = 0;
        float f = 0.f;
    };

    // Declared first so it is destroyed last.
    sqlite::Db db;
    sqlite::Stmt find;
    sqlite::Stmt set_int;
    sqlite::Stmt set_float;
    sqlite::Stmt erase;
    sqlite::Stmt begin;
    sqlite::Stmt commit;
    sqlite::Stmt rollback;
    std::string label;
    bool in_batch = false;  // a Batch holds the write lock in an open transaction
    std::vector<Done> done;
    size_t done_count = 0;
};

}  // namespace detail

namespace {

using detail::StoreImpl;

enum class Kind : int64_t { None = 0, Int = 1, Float = 2 };

// fval is ANY in a STRICT table, not REAL: a REAL column stores integral values as integers on
// disk, and -0.0 comes back as +0.0. ANY keeps the double exactly as bound.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "ival INTEGER, fval ANY) STRICT, WITHOUT ROWID";

struct Column {
    const char* name;
    const char* type;
    int not_null;
    int pk;
};
constexpr Column kColumns[] = {
    {"key", "TEXT", 1, 1},
    {"type", "INTEGER", 1, 0},
    {"ival", "INTEGER", 0, 0},
    {"fval", "ANY", 0, 0},
};

// Two other processes of ours may share a file; their writes take microseconds, so waiting a
// little beats failing, and waiting long would stall a frame.
constexpr int kBusyTimeoutMs = 200;

enum class Outcome { Opened, Damaged, Failed };

constexpr const char* kMemoryLabel = "in-memory store";

struct Attempt {
    Outcome outcome;
    std::string reason;
    std::unique_ptr<StoreImpl> impl;
};

// Multi-line SQLite reports (quick_check) must not break the one-line rule of the log.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

std::string Reason(sqlite3* db, int rc) {
    std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int primary = rc & 0xff;
    const int sys = db != nullptr ? sqlite3_system_errno(db) : 0;
    if (sys != 0 && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ||
                     primary == SQLITE_FULL || primary == SQLITE_READONLY)) {
        text += " (";
        text += std::strerror(sys);
        text += ")";
    }
    return OneLine(std::move(text));
}

// Faults in the file's content mean it is damaged or not ours, so it may be moved aside.
// Locks, permissions and I/O errors say nothing about the content: moving a healthy file aside
// because another process held it would throw the player's progress away.
bool IsContentFault(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:
        case SQLITE_SCHEMA:
        case SQLITE_MISMATCH:
            return true;
        default:
            return false;
    }
}

Attempt Fault(sqlite3* db, int rc) {
    return {IsContentFault(rc) ? Outcome::Damaged : Outcome::Failed, Reason(db, rc), nullptr};
}

int Prepare(sqlite3* db, const char* sql, sqlite::Stmt* out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out->reset(raw);
    return rc;
}

// Runs a statement that returns at most one row of interest and hands back its first column.
int QueryText(sqlite3* db, const char* sql, std::string* first) {
    sqlite::Stmt stmt;
    int rc = Prepare(db, sql, &stmt);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
        *first = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        return SQLITE_OK;
    }
    first->clear();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Empty `why` when kv is absent (it will be created) or has exactly our shape.
int CheckShape(sqlite3* db, std::string* why) {
    why->clear();
    sqlite::Stmt info;
    int rc = Prepare(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('kv')", &info);
    if (rc != SQLITE_OK)
        return rc;
    size_t n = 0;
    bool same = true;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0));
        const auto* decl = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
        same = same && n < std::size(kColumns) && name != nullptr && decl != nullptr &&
               std::strcmp(name, kColumns[n].name) == 0 &&
               std::strcmp(decl, kColumns[n].type) == 0 &&
               sqlite3_column_int(info.get(), 2) == kColumns[n].not_null &&
               sqlite3_column_int(info.get(), 3) == kColumns[n].pk;
        ++n;
    }
    if (rc != SQLITE_DONE)
        return rc;
    if (n == 0) {
        // No kv: a fresh file is ours to start, one that holds other things belongs to something
        // else and must not be adopted.
        std::string others;
        rc = QueryText(db, "SELECT count(*) FROM sqlite_schema", &others);
        if (rc == SQLITE_OK && others != "0")
            *why = "it holds other tables and none of ours";
        return rc;
    }
    if (!same || n != std::size(kColumns)) {
        *why = "table kv has other columns";
        return SQLITE_OK;
    }

    sqlite::Stmt list;
    rc = Prepare(db, "SELECT type, wr, strict FROM pragma_table_list('kv') WHERE schema = 'main'",
                 &list);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(list.get());
    if (rc != SQLITE_ROW)
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0));
    if (type == nullptr || std::strcmp(type, "table") != 0 ||
        sqlite3_column_int(list.get(), 1) != 1 || sqlite3_column_int(list.get(), 2) != 1) {
        *why = "kv is not a strict table without rowid";
    }
    return SQLITE_OK;
}

// SQLite opens any -wal it finds beside the file, rewrites the -shm and deletes both on close, so
// a file that is plainly not a database is caught before SQLite sees it: its companions must
// still be there, untouched, to be moved aside with it. An empty file is a valid new database.
bool HasForeignHeader(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;  // missing, or unreadable: SQLite says which
    char header[16] = {};
    in.read(header, sizeof header);
    return in.gcount() > 0 && (in.gcount() < 16 || std::memcmp(header, "SQLite format 3", 16) != 0);
}

// With `copy_from`, the in-memory store starts as a copy of that database, checked like a file.
Attempt TryOpen(const std::string& name, bool in_memory, sqlite3* copy_from = nullptr) {
    if (!in_memory && HasForeignHeader(name)) {
        return {Outcome::Damaged, "not an SQLite database", nullptr};
    }
    auto impl = std::make_unique<StoreImpl>();
    impl->label = in_memory ? std::string(kMemoryLabel) : name;
    sqlite3* raw = nullptr;
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int rc = sqlite3_open_v2(in_memory ? ":memory:" : name.c_str(), &raw, flags, nullptr);
    impl->db.reset(raw);
    sqlite3* db = raw;
    // Opening reads nothing yet, so any failure here is about the path, never the content.
    if (rc != SQLITE_OK)
        return {Outcome::Failed, Reason(db, rc), nullptr};
    if (sqlite3_db_readonly(db, "main") == 1)
        return {Outcome::Failed, "file is read-only", nullptr};
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (copy_from != nullptr) {
        sqlite3_backup* backup = sqlite3_backup_init(db, "main", copy_from, "main");
        if (backup == nullptr)
            return Fault(db, sqlite3_errcode(db));
        rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            return {Outcome::Damaged, Reason(copy_from, rc), nullptr};
    }

    // Check before anything writes: a file that is moved aside must keep the bytes it had.
    std::string text;
    if (rc = QueryText(db, "PRAGMA quick_check(1)", &text); rc != SQLITE_OK)
        return Fault(db, rc);
    if (text != "ok")
        return {Outcome::Damaged, OneLine("quick_check: " + text), nullptr};
    if (rc = CheckShape(db, &text); rc != SQLITE_OK)
        return Fault(db, rc);
    if (!text.empty())
        return {Outcome::Damaged, text, nullptr};

    if (!in_memory) {
        // A handful of short rows fits pages of 512 bytes. Every commit writes a whole page to
        // the WAL and a checkpoint flushes all it holds to disk, so small pages make each coin's
        // commit and each flush an eighth of the default. It takes hold only in a file not yet
        // written; a store made earlier keeps the size it has.
        if (rc = sqlite3_exec(db, "PRAGMA page_size=512", nullptr, nullptr, nullptr);
            rc != SQLITE_OK) {
            return Fault(db, rc);
        }
        if (rc = QueryText(db, "PRAGMA journal_mode=WAL", &text); rc != SQLITE_OK) {
            return Fault(db, rc);
        }
        // Some file systems cannot share the WAL index; rollback journaling still commits safely.
        if (text != "wal")
            Log::Info(name + ": journal mode is " + text + ", not wal");
        if (rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
            rc != SQLITE_OK) {
            return Fault(db, rc);
        }
    }
    if (rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        return Fault(db, rc);
    }
    // Taking the write lock and letting it go writes nothing, but tells at once whether another
    // process holds the store: a store that cannot take writes is better known now than found
    // out at the first coin.
    if (rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return {Outcome::Failed, Reason(db, rc), nullptr};
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);

    const std::pair<const char*, sqlite::Stmt*> statements[] = {
        {"SELECT type, ival, fval FROM kv WHERE key = ?1", &impl->find},
        {"REPLACE INTO kv(key, type, ival, fval) VALUES(?1, 1, ?2, NULL)", &impl->set_int},
        {"REPLACE INTO kv(key, type, ival, fval) VALUES(?1, 2, NULL, ?2)", &impl->set_float},
        {"DELETE FROM kv WHERE key = ?1", &impl->erase},
        {"BEGIN IMMEDIATE", &impl->begin},
        {"COMMIT", &impl->commit},
        {"ROLLBACK", &impl->rollback},
    };
    for (const auto& [sql, stmt] : statements) {
        if (rc = Prepare(db, sql, stmt); rc != SQLITE_OK)
            return Fault(db, rc);
    }
    return {Outcome::Opened, {}, std::move(impl)};
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

constexpr const char* kCompanions[] = {"-wal", "-shm"};

bool Taken(const std::string& target) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec)))
        return true;
    for (const char* suffix : kCompanions) {
        if (fs::exists(fs::symlink_status(target + suffix, ec)))
            return true;
    }
    return false;
}

// Never renames over an earlier copy: that one may be the only trace of a player's progress.
bool MoveAside(const std::string& file, std::string* moved, std::string* why) {
    const std::string base = file + ".corrupt-" + Timestamp();
    *moved = base;
    for (int n = 1; Taken(*moved); ++n)
        *moved = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(file, *moved, ec);
    if (ec) {
        *why = ec.message();
        return false;
    }
    // A WAL left beside the fresh file would be replayed into it, so companions must go too.
    for (const char* suffix : kCompanions) {
        const std::string from = file + suffix;
        if (!fs::exists(fs::symlink_status(from, ec)))
            continue;
        fs::rename(from, *moved + suffix, ec);
        if (ec && !fs::remove(from, ec)) {
            *why = "cannot move " + from + ": " + ec.message();
            return false;
        }
    }
    return true;
}

void SetError(std::string* error, std::string message) {
    if (error != nullptr)
        *error = std::move(message);
}

struct Found {
    bool row = false;  // the key has a row, readable or not
    Kind kind = Kind::None;
    int32_t i = 0;
    float f = 0.f;
};

// Rows that this code would never write (tampered by hand or by a newer version) read as absent.
Found Find(const StoreImpl& s, std::string_view key) {
    sqlite::KeyCall call(s.find.get(), key);
    sqlite3_stmt* stmt = call.get();
    const int rc = call.bind_rc() != SQLITE_OK ? call.bind_rc() : sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return {};
    if (rc != SQLITE_ROW) {
        Log::Error("cannot read '" + std::string(key) + "' from " + s.label + ": " +
                   Reason(s.db.get(), rc));
        return {};
    }
    Found found;
    found.row = true;
    const int64_t kind = sqlite3_column_int64(stmt, 0);
    if (kind == static_cast<int64_t>(Kind::Int)) {
        if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER)
            return found;
        const int64_t v = sqlite3_column_int64(stmt, 1);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            return found;
        }
        found.kind = Kind::Int;
        found.i = static_cast<int32_t>(v);
    } else if (kind == static_cast<int64_t>(Kind::Float)) {
        // SQLite binds a NaN as NULL, so NULL is how a stored NaN reads back.
        const int type = sqlite3_column_type(stmt, 2);
        if (type == SQLITE_NULL) {
            found.f = std::numeric_limits<float>::quiet_NaN();
        } else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
            const double v = sqlite3_column_double(stmt, 2);
            // Converting a double beyond float range is undefined behaviour.
            if (std::isfinite(v) && std::fabs(v) > FLT_MAX)
                return found;
            found.f = static_cast<float>(v);
        } else {
            return found;
        }
        found.kind = Kind::Float;
    }
    return found;
}

// A lock held by another process passes; a full disk, a file gone read-only or an I/O error
// does not.
bool Lasting(int rc) {
    const int primary = rc & 0xff;
    return primary != SQLITE_BUSY && primary != SQLITE_LOCKED;
}

// For statements without parameters or rows: steps once and leaves the statement ready again.
int Run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

void LogFailed(const StoreImpl& s, int rc, std::string_view verb, std::string_view key) {
    Log::Error("cannot " + std::string(verb) + " '" + std::string(key) + "' in " + s.label + ": " +
               Reason(s.db.get(), rc));
}

// An in-memory store holding what `source` holds; an empty one when that cannot be read.
std::unique_ptr<StoreImpl> MemoryCopy(sqlite3* source) {
    Attempt attempt = TryOpen({}, true, source);
    if (attempt.outcome != Outcome::Opened)
        attempt = TryOpen({}, true);
    return std::move(attempt.impl);
}

// SQLite reads a URI's path percent-decoded; these would otherwise end it or change it.
std::string FileUri(const std::string& name) {
    std::string uri = "file:";
    for (const char c : name) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

KeyValueStore::KeyValueStore(std::unique_ptr<detail::StoreImpl> impl, fs::path path)
    : impl_(std::move(impl)), path_(std::move(path)) {}

KeyValueStore::~KeyValueStore() {
    assert(batches_ == 0 && "store destroyed while a batch on it lives");
}
KeyValueStore::KeyValueStore(KeyValueStore&&) noexcept = default;
KeyValueStore& KeyValueStore::operator=(KeyValueStore&&) noexcept = default;

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& file, std::string* error) {
    const std::string name = file.string();
    if (name.empty()) {
        SetError(error, "cannot open progress store: the path is empty");
        return nullptr;
    }
    if (const fs::path dir = file.parent_path(); !dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            SetError(error, "cannot open progress store " + name + ": cannot create directory " +
                                dir.string() + ": " + ec.message());
            return nullptr;
        }
    }

    // What was there before, so that a failed open takes away only what it made itself.
    std::vector<std::string> made;
    for (const std::string& f : {name, name + "-wal", name + "-shm"}) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(f, ec)))
            made.push_back(f);
    }
    const auto removeMade = [&made] {
        for (const std::string& f : made) {
            std::error_code ec;
            if (fs::is_regular_file(fs::symlink_status(f, ec)))
                fs::remove(f, ec);
        }
    };

    Attempt attempt = TryOpen(name, false);
    if (attempt.outcome == Outcome::Damaged) {
        attempt.impl.reset();  // the file must be closed before it is moved
        std::string moved;
        std::string why;
        if (!MoveAside(name, &moved, &why)) {
            removeMade();
            SetError(error, "progress store " + name + " is damaged (" + attempt.reason +
                                ") and cannot be moved aside: " + why);
            return nullptr;
        }
        Log::Error("progress store " + name + " is damaged (" + attempt.reason + "); moved it to " +
                   moved + " and started a fresh one");
        attempt = TryOpen(name, false);
    }
    if (attempt.outcome != Outcome::Opened) {
        attempt.impl.reset();
        removeMade();
        SetError(error, "cannot open progress store " + name + ": " + attempt.reason);
        return nullptr;
    }
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(attempt.impl), file));
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
    Attempt attempt = TryOpen({}, true);
    if (attempt.outcome != Outcome::Opened) {
        Log::Error("cannot open in-memory store: " + attempt.reason);
        return nullptr;
    }
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(attempt.impl), {}));
}

bool KeyValueStore::HasKey(std::string_view key) const {
    assert(impl_ && "store used after it was moved from");
    return Find(*impl_, key).kind != Kind::None;
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t def) const {
    assert(impl_ && "store used after it was moved from");
    const Found found = Find(*impl_, key);
    return found.kind == Kind::Int ? found.i : def;
}

float KeyValueStore::GetFloat(std::string_view key, float def) const {
    assert(impl_ && "store used after it was moved from");
    const Found found = Find(*impl_, key);
    return found.kind == Kind::Float ? found.f : def;
}

void KeyValueStore::SetInt(std::string_view key, int32_t v) {
    Write(Op::SetInt, key, v, 0.f);
}

void KeyValueStore::SetFloat(std::string_view key, float v) {
    Write(Op::SetFloat, key, 0, v);
}

void KeyValueStore::DeleteKey(std::string_view key) {
    Write(Op::Delete, key, 0, 0.f);
}

int KeyValueStore::Step(Op op, std::string_view key, int32_t i, float f) {
    sqlite3_stmt* stmt = op == Op::SetInt     ? impl_->set_int.get()
                         : op == Op::SetFloat ? impl_->set_float.get()
                                              : impl_->erase.get();
    sqlite::KeyCall call(stmt, key);
    int rc = call.bind_rc();
    // float -> double is exact, and so is the way back on read.
    if (rc == SQLITE_OK && op == Op::SetInt)
        rc = sqlite3_bind_int64(stmt, 2, i);
    if (rc == SQLITE_OK && op == Op::SetFloat)
        rc = sqlite3_bind_double(stmt, 2, static_cast<double>(f));
    return rc != SQLITE_OK ? rc : sqlite3_step(stmt);
}

void KeyValueStore::Write(Op op, std::string_view key, int32_t i, float f) {
    assert(impl_ && "store used after it was moved from");
    const int rc = Step(op, key, i, f);
    StoreImpl& s = *impl_;
    if (rc == SQLITE_DONE) {
        if (s.in_batch) {
            if (s.done_count == s.done.size())
                s.done.emplace_back();
            StoreImpl::Done& done = s.done[s.done_count++];
            done.op = static_cast<int>(op);
            done.key.assign(key);
            done.i = i;
            done.f = f;
        }
        return;
    }
    const char* verb = op == Op::Delete ? "delete" : "save";
    // A lasting failure ends a batch as it ends a single write. So does a failure that took the
    // open transaction with it, which SQLite may do on some errors: either way the batch's
    // earlier writes are done again outside it, and then this one.
    if (s.in_batch &&
        ((Lasting(rc) && !path_.empty()) || sqlite3_get_autocommit(s.db.get()) != 0)) {
        GiveUpBatch(rc, std::string(verb) + " '" + std::string(key) + "'");
        Write(op, key, i, f);
        return;
    }
    if (!Lasting(rc) || path_.empty()) {
        LogFailed(*impl_, rc, verb, key);
        return;
    }
    // The disk will not take this write, nor likely the next: play goes on with what the file
    // held so far plus this write, kept in memory, and that is said once.
    Log::Error("progress will not be saved from now on: cannot " + std::string(verb) + " '" +
               std::string(key) + "' in " + impl_->label + ": " + Reason(impl_->db.get(), rc) +
               "; playing on with progress kept in memory");
    std::unique_ptr<StoreImpl> copy = MemoryCopy(impl_->db.get());
    if (copy == nullptr)
        return;
    impl_ = std::move(copy);
    path_.clear();
    if (const int again = Step(op, key, i, f); again != SQLITE_DONE)
        LogFailed(*impl_, again, verb, key);
}

void KeyValueStore::BeginBatch() {
    assert(impl_ && "store used after it was moved from");
    if (batches_++ > 0)
        return;
    // Without the lock (another process writing past the wait) the calls go on one by one, each
    // waiting and logging as it would alone.
    StoreImpl& s = *impl_;
    s.in_batch = Run(s.begin.get()) == SQLITE_DONE;
    if (!s.in_batch && sqlite3_get_autocommit(s.db.get()) == 0)
        Run(s.rollback.get());
}

void KeyValueStore::EndBatch() {
    assert(batches_ > 0 && impl_);
    if (--batches_ > 0 || !impl_->in_batch)
        return;
    const int rc = Run(impl_->commit.get());
    if (rc == SQLITE_DONE) {
        impl_->in_batch = false;
        impl_->done_count = 0;
        return;
    }
    GiveUpBatch(rc, "commit " + std::to_string(impl_->done_count) + " changes");
}

// Rolls the open batch back and writes what it had done again, as single writes: into memory
// after a lasting failure on a file (said in one line, as for a single write), else one by one
// into the same store, each logged if it fails.
void KeyValueStore::GiveUpBatch(int rc, std::string_view what) {
    StoreImpl& s = *impl_;
    const std::string why = Reason(s.db.get(), rc);
    std::vector<StoreImpl::Done> done(std::make_move_iterator(s.done.begin()),
                                      std::make_move_iterator(s.done.begin() + s.done_count));
    s.in_batch = false;
    s.done_count = 0;
    if (sqlite3_get_autocommit(s.db.get()) == 0)
        Run(s.rollback.get());
    if (Lasting(rc) && !path_.empty()) {
        Log::Error("progress will not be saved from now on: cannot " + std::string(what) + " in " +
                   s.label + ": " + why + "; playing on with progress kept in memory");
        if (std::unique_ptr<StoreImpl> copy = MemoryCopy(s.db.get())) {
            impl_ = std::move(copy);
            path_.clear();
        }
    } else {
        Log::Error("cannot " + std::string(what) + " in " + s.label + ": " + why +
                   "; writing the batch's changes one by one");
    }
    for (const StoreImpl::Done& d : done)
        Write(static_cast<Op>(d.op), d.key, d.i, d.f);
}

KeyValueStore::Batch::Batch(KeyValueStore& store) : store_(store) {
    store_.BeginBatch();
}

KeyValueStore::Batch::~Batch() {
    store_.EndBatch();
}

KeyValueStore::Stored KeyValueStore::Peek(std::string_view key) const {
    assert(impl_ && "store used after it was moved from");
    Stored out;
    const Found found = Find(*impl_, key);
    if (found.kind == Kind::Int) {
        out.type = Stored::Type::Int;
        out.i = found.i;
        return out;
    }
    if (found.kind == Kind::Float) {
        out.type = Stored::Type::Float;
        out.f = found.f;
        return out;
    }
    // Most keys a game reads are simply absent; only a row that is there but unreadable is
    // worth a second look.
    if (!found.row)
        return out;
    sqlite::KeyCall call(impl_->find.get(), key);
    sqlite3_stmt* stmt = call.get();
    if (call.bind_rc() != SQLITE_OK || sqlite3_step(stmt) != SQLITE_ROW)
        return out;
    // A row this code would not write: say what it holds, for the message about it.
    out.type = Stored::Type::Other;
    const int64_t kind = sqlite3_column_int64(stmt, 0);
    if (kind != static_cast<int64_t>(Kind::Int) && kind != static_cast<int64_t>(Kind::Float)) {
        out.text = "a row of type " + std::to_string(kind);
        return out;
    }
    const int column = kind == static_cast<int64_t>(Kind::Int) ? 1 : 2;
    const unsigned char* text = sqlite3_column_text(stmt, column);
    out.text = text != nullptr ? reinterpret_cast<const char*>(text) : "null";
    return out;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenCopyInMemory(const fs::path& file) {
    // Immutable: no lock taken, no -wal or -shm made, not a byte of the file changed.
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(FileUri(file.string()).c_str(), &raw,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite::Db source(raw);
    std::error_code ec;
    const bool readable =
        rc == SQLITE_OK && fs::is_regular_file(file, ec) && !HasForeignHeader(file.string());
    std::unique_ptr<StoreImpl> impl = MemoryCopy(readable ? source.get() : nullptr);
    if (impl == nullptr)
        return nullptr;
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl), {}));
}

}  // namespace engine
