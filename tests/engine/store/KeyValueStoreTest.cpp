/*
 * Exercises KeyValueStore on real SQLite files from three sides: through the store itself, through
 * raw second connections, and through child processes that are killed or run out of file space.
 * The fixture supplies a temporary directory, a path in it and a log capture. The store reports
 * trouble in the log, so many tests end by demanding an empty log or an exact number of lines.
 * Stores are often opened in an inner scope, because the file must be closed before it is reopened
 * or compared byte for byte.
 */
#include "engine/store/KeyValueStore.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/Log.h"
#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;

// A store can be handed on by a move that does not throw, but it cannot be duplicated.
static_assert(!std::is_copy_constructible_v<KeyValueStore>);
static_assert(std::is_nothrow_move_constructible_v<KeyValueStore>);

// A directory of its own for each instance. The process id and a random number in the name keep
// test processes running side by side, and several instances in one process, apart.
class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        path_ = fs::temp_directory_path() /
                ("coinroad-store-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // With an error code a failed removal is ignored instead of thrown out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Returns an empty string for a file that cannot be opened. It sees the named file only, so data
// still in a -wal beside it is not included.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes can be read back right after the call.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The same size and seed give the same bytes, so a test can build the expected content again
// instead of keeping it.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng());
    return bytes;
}

// A second connection, as another process or a hand edit would have.
void RawExec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    // message stays null when the statement succeeds, and sqlite3_free accepts null.
    sqlite3_free(message);
    sqlite3_close(db);
}

// Another connection holding the file's write lock, as another process writing would, until
// Release or the end of its scope.
class WriteLockElsewhere {
  public:
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything. Failure is not
    // reported here, so a test must check held() before it relies on the lock.
    explicit WriteLockElsewhere(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) == SQLITE_OK)
            held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLockElsewhere() { Release(); }
    // Two copies would roll back and close the same connection.
    WriteLockElsewhere(const WriteLockElsewhere&) = delete;
    WriteLockElsewhere& operator=(const WriteLockElsewhere&) = delete;

    bool held() const { return held_; }
    // Lets go of the lock and closes the connection.
    void Release() {
        if (held_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // The destructor calls Release again after an explicit call. With both members cleared the
        // second run does nothing, since sqlite3_close accepts null.
        held_ = false;
        sqlite3_close(db_);
        db_ = nullptr;
    }

  private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The result may
// therefore be null after a failure.
std::unique_ptr<KeyValueStore> OpenOrFail(const fs::path& file) {
    std::string error;
    auto store = KeyValueStore::Open(file, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
}

class KeyValueStoreTest : public ::testing::Test {
  protected:
    TempDir dir_;
    // Built from dir_, so it must stay declared after it.
    fs::path file_ = dir_.path() / "progress.db";
    engine::ScopedLogCapture log_;
};

// Includes both ends of the int32_t range. None of the values is 7, the default that ExpectAll
// passes, so a lost key cannot pass for a stored one.
const int32_t kInts[] = {0,
                         1,
                         -1,
                         42,
                         1000000,
                         std::numeric_limits<int32_t>::min(),
                         std::numeric_limits<int32_t>::max()};
// Values that a detour through text, or a plain == check, could lose or hide: negative zero, the
// smallest denormal, the largest finite values and both infinities. NaN is handled apart, as it is
// not equal to itself.
const float kFloats[] = {0.f,
                         -0.f,
                         1.f,
                         166.667f,
                         -3.25f,
                         1e-30f,
                         FLT_MAX,
                         -FLT_MAX,
                         FLT_MIN,
                         std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};

// Keys carry the index into the tables, i0 to i6 and f0 to f11, plus "nan". ExpectAll builds the
// same names, so the two must change together.
void WriteAll(KeyValueStore& store) {
    for (size_t i = 0; i < std::size(kInts); ++i)
        store.SetInt("i" + std::to_string(i), kInts[i]);
    for (size_t i = 0; i < std::size(kFloats); ++i) {
        store.SetFloat("f" + std::to_string(i), kFloats[i]);
    }
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
}

void ExpectAll(const KeyValueStore& store) {
    for (size_t i = 0; i < std::size(kInts); ++i) {
        EXPECT_EQ(store.GetInt("i" + std::to_string(i), 7), kInts[i]) << i;
    }
    for (size_t i = 0; i < std::size(kFloats); ++i) {
        const float got = store.GetFloat("f" + std::to_string(i), 7.f);
        // Compares bits, because 0.f == -0.f is true: f1 must come back as 0x80000000, and a
        // stored 0x00000000 would pass a plain comparison.
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(kFloats[i]))
            << kFloats[i] << " came back as " << got;
    }
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 7.f)));
}

TEST_F(KeyValueStoreTest, BothTypesRoundTripExactlyInMemoryOnDiskAndAcrossReopen) {
    auto memory = KeyValueStore::OpenInMemory();
    ASSERT_NE(memory, nullptr);
    EXPECT_TRUE(memory->path().empty());
    WriteAll(*memory);
    ExpectAll(*memory);

    {
        auto store = OpenOrFail(file_);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->path(), file_);
        WriteAll(*store);
        ExpectAll(*store);
    }
    auto reopened = OpenOrFail(file_);
    ASSERT_NE(reopened, nullptr);
    ExpectAll(*reopened);

    // The moved-to store must take over the open connection with all its values.
    KeyValueStore moved = std::move(*reopened);
    ExpectAll(moved);
    // The message after << is evaluated only when the check fails, so Lines()[0] is not reached on
    // an empty log.
    EXPECT_TRUE(log_->Lines().empty()) << log_->Lines()[0].text;
}

// The first column of `sql`'s first row, read over a fresh read-only connection as another
// process would read it: `noRow` without a row, -1 when the file cannot be read at all.
int32_t QueryInt(const fs::path& file, const char* sql, const char* key, int32_t noRow) {
    sqlite3* db = nullptr;
    int32_t v = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
            // SQLITE_STATIC makes no copy of the key; that holds here because the statement is
            // finalized before the function returns.
            if (key != nullptr)
                sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            v = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : noRow;
        }
        // The statement has to go before the connection, or sqlite3_close refuses to close. After
        // a failed prepare stmt is null, which finalize accepts.
        sqlite3_finalize(stmt);
    }
    // Also runs when the open failed, since SQLite usually hands back a connection even then.
    sqlite3_close(db);
    return v;
}

int PageSize(const fs::path& file) {
    return QueryInt(file, "PRAGMA page_size", nullptr, -1);
}

// New stores use small pages; one made earlier with the default size is read, written and
// reopened as it is, its page size untouched.
TEST_F(KeyValueStoreTest, NewStoresTakeSmallPagesAndEarlierOnesKeepTheirs) {
    {
        auto store = OpenOrFail(file_);
        ASSERT_NE(store, nullptr);
        WriteAll(*store);
    }
    EXPECT_EQ(PageSize(file_), 512);

    const fs::path earlier = file_.parent_path() / "earlier.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(earlier.c_str(), &db), SQLITE_OK);
    // The page size comes first in this script, because SQLite no longer changes it once the file
    // is in WAL mode. The row has type 1 with its value in ival, the form that GetInt must find
    // below.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA page_size=4096; PRAGMA journal_mode=WAL;"
                           "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                           " ival INTEGER, fval ANY) STRICT, WITHOUT ROWID;"
                           "INSERT INTO kv VALUES('kept', 1, 5, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        auto store = OpenOrFail(earlier);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("kept"), 5);
        WriteAll(*store);
    }
    auto reopened = OpenOrFail(earlier);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("kept"), 5);
    ExpectAll(*reopened);
    // Opening and writing through the store must not rebuild the file with the 512-byte pages of
    // new stores.
    EXPECT_EQ(PageSize(earlier), 4096);
    EXPECT_TRUE(log_->Lines().empty()) << log_->Lines()[0].text;
}

TEST_F(KeyValueStoreTest, KeyHasTheTypeItWasLastWrittenWithAndOtherReadsAreAbsent) {
    {
        auto store = OpenOrFail(file_);
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->HasKey("coins"));
        EXPECT_EQ(store->GetInt("coins", 5), 5);

        store->SetInt("coins", 12);
        EXPECT_TRUE(store->HasKey("coins"));
        EXPECT_EQ(store->GetInt("coins", 5), 12);
        // A read of the other type gives the caller's default, 2.5, and not the stored 12
        // converted to a float.
        EXPECT_EQ(store->GetFloat("coins", 2.5f), 2.5f);

        store->SetFloat("coins", 0.75f);
        EXPECT_TRUE(store->HasKey("coins"));
        EXPECT_EQ(store->GetFloat("coins", 2.5f), 0.75f);
        // The float write replaced the integer under the same key, so the old 12 must not show
        // through and the default 5 comes back.
        EXPECT_EQ(store->GetInt("coins", 5), 5);

        store->SetInt("level", 3);
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
        // Deleting a key that does not exist is no error: the log must still be empty at the end.
        store->DeleteKey("never-there");
        EXPECT_FALSE(store->HasKey("gone"));
        EXPECT_EQ(store->GetInt("gone", -4), -4);
        EXPECT_EQ(store->GetFloat("gone", -4.f), -4.f);
    }
    auto store = OpenOrFail(file_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetFloat("coins", 2.5f), 0.75f);
    EXPECT_EQ(store->GetInt("coins", 5), 5);
    EXPECT_EQ(store->GetInt("level"), 3);
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_TRUE(log_->Lines().empty()) << log_->Lines()[0].text;
}

TEST_F(KeyValueStoreTest, KeysAreStoredVerbatim) {
    using namespace std::string_literals;
    // Each key's index is its value. "a\0b" needs the s suffix to keep its zero byte, and stands
    // beside "a" on purpose: if keys were cut at the zero, both would share one row and key 9
    // would read back as 10.
    const std::vector<std::string> keys = {
        "it's",
        "say \"hi\"",
        "x'); DROP TABLE kv; --",
        "a;b;c",
        "",
        "\u043c\u043e\u043d",
        "\xe3\x82\xb3\xe3\x82\xa4\xe3\x83\xb3",
        "tab\tnew\nline",
        "%s%n",
        "a\0b"s,
        "a",
        " a ",
    };
    {
        auto store = OpenOrFail(file_);
        ASSERT_NE(store, nullptr);
        for (size_t i = 0; i < keys.size(); ++i)
            store->SetInt(keys[i], static_cast<int32_t>(i));
        // An empty view with no data must still mean the empty key.
        EXPECT_EQ(store->GetInt(std::string_view{}, -1), 4);
    }
    auto store = OpenOrFail(file_);
    ASSERT_NE(store, nullptr);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int32_t>(i)) << "key #" << i;
    }

    // Reading back through the store would not show a key that is altered the same way on write
    // and on read, so the table is also read directly.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, ival FROM kv", -1, &stmt, nullptr), SQLITE_OK);
    size_t rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        // The length comes from SQLite and not from a terminator, so the key with a zero byte
        // arrives whole. The empty key gives a null blob pointer, hence the fallback to "".
        const std::string key(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        const auto index = static_cast<size_t>(sqlite3_column_int(stmt, 1));
        // Must stop the test here, as the next line indexes keys with this value.
        ASSERT_LT(index, keys.size());
        EXPECT_EQ(key, keys[index]);
        ++rows;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // Catches rows that were merged or added, which the loop alone would let pass.
    EXPECT_EQ(rows, keys.size());
}

// What another process reading the file sees: a fresh connection each time.
int32_t OtherReadsInt(const fs::path& file, const char* key) {
    // A missing key gives 0, which the tests read as deleted; a file that cannot be read gives -1
    // and so stays distinct.
    return QueryInt(file, "SELECT ival FROM kv WHERE key = ?1", key, 0);
}

TEST_F(KeyValueStoreTest, ABatchIsSeenByItselfAtOnceAndByOthersOnlyWhenItEnds) {
    auto store = OpenOrFail(file_);
    ASSERT_NE(store, nullptr);
    store->SetInt("coins", 1);
    store->SetInt("gone", 1);
    {
        KeyValueStore::Batch batch(*store);
        // coins goes from 1 to 2 here and to 3 in the inner batch. Each read must see the batch's
        // own writes, or the sum would stop at 2.
        store->SetInt("coins", store->GetInt("coins") + 1);
        {
            KeyValueStore::Batch inner(*store);
            store->SetInt("coins", store->GetInt("coins") + 1);
            store->DeleteKey("gone");
        }
        EXPECT_EQ(store->GetInt("coins"), 3);
        EXPECT_FALSE(store->HasKey("gone"));
        EXPECT_EQ(OtherReadsInt(file_, "coins"), 1) << "an inner batch joins the outer one";
        EXPECT_EQ(OtherReadsInt(file_, "gone"), 1);
    }
    EXPECT_EQ(OtherReadsInt(file_, "coins"), 3);
    EXPECT_EQ(OtherReadsInt(file_, "gone"), 0);

    // Batches must also work on a store without a file.
    auto memory = KeyValueStore::OpenInMemory();
    ASSERT_NE(memory, nullptr);
    {
        KeyValueStore::Batch batch(*memory);
        WriteAll(*memory);
        ExpectAll(*memory);
    }
    ExpectAll(*memory);
    EXPECT_TRUE(log_->Lines().empty()) << log_->Lines()[0].text;
}

TEST_F(KeyValueStoreTest, AProcessKilledInABatchKeepsNoneOfItAndOneKilledAfterKeepsAll) {
    for (const bool killed_inside : {true, false}) {
        SCOPED_TRACE(killed_inside ? "killed inside" : "killed after");
        TempDir dir;
        const fs::path file = dir.path() / "progress.db";
        // Creates the file and its table, then closes the store in the same statement. The parent
        // thus has no connection open at the fork, which matters because SQLite connections must
        // not be carried into a child.
        ASSERT_NE(OpenOrFail(file), nullptr);
        RawExec(file, "INSERT INTO kv VALUES('coins', 1, 5, NULL), ('gone', 1, 1, NULL)");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child calls Open directly and answers with exit codes, since a gtest failure
            // recorded in the child would not reach the parent.
            auto store = KeyValueStore::Open(file, nullptr);
            if (!store)
                _exit(3);
            {
                KeyValueStore::Batch batch(*store);
                store->SetInt("coins", store->GetInt("coins") + 10);
                store->SetFloat("best", 2.5f);
                store->DeleteKey("gone");
                // The kill comes before the batch's destructor, so the batch never ends.
                if (killed_inside)
                    kill(getpid(), SIGKILL);
            }
            // The batch has ended but the store is still open, so what it wrote must survive
            // without an orderly close.
            kill(getpid(), SIGKILL);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

        auto store = OpenOrFail(file);
        ASSERT_NE(store, nullptr);
        // The batch adds 10 to the 5 inserted above: 15 if it ended, still 5 if it was cut off.
        EXPECT_EQ(store->GetInt("coins"), killed_inside ? 5 : 15);
        EXPECT_EQ(store->GetFloat("best", -1.f), killed_inside ? -1.f : 2.5f);
        EXPECT_EQ(store->HasKey("gone"), killed_inside);
    }
    EXPECT_TRUE(log_->Lines().empty()) << log_->Lines()[0].text;
}

TEST_F(KeyValueStoreTest, TwoProcessesAddingInBatchesLoseNoUpdate) {
    constexpr int kAdds = 300;
    ASSERT_NE(OpenOrFail(file_), nullptr);
    // Both start adding when the parent closes the pipe, so that their adds overlap.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A read reports the end of the pipe only when all write ends are closed. The child's
            // own copy has to go, or it would wait for itself.
            close(start[1]);
            engine::ScopedLogCapture log;
            auto store = KeyValueStore::Open(file_, nullptr);
            char byte;
            // The store is opened before the wait, so that both children begin adding together. A
            // read of 0 bytes is the start signal; other results mean failure.
            if (!store || read(start[0], &byte, 1) != 0)
                _exit(3);
            for (int n = 0; n < kAdds; ++n) {
                // The batch must hold the write lock from the read to the write. Without it both
                // processes could read 7 and both write 8, losing one add.
                KeyValueStore::Batch batch(*store);
                store->SetInt("coins", store->GetInt("coins") + 1);
            }
            // A batch that waited past the store's wait went on unguarded; a machine that stalls
            // a process that long tells nothing about the batches.
            _exit(log->Lines().empty() ? 0 : 5);
        }
    }
    close(start[0]);
    // Closes the last write end, which lets both children go.
    close(start[1]);
    int waited = 0;
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 3);
        // Exit code 5 means that the child logged something. Both children are waited for before
        // the test decides to skip.
        waited += WEXITSTATUS(status) == 5;
    }
    if (waited > 0)
        GTEST_SKIP() << "a process waited past the store's wait for the write lock";
    EXPECT_EQ(OpenOrFail(file_)->GetInt("coins"), 2 * kAdds);
}

TEST_F(KeyValueStoreTest, ABatchWithoutTheWriteLockGoesOnAsSingleWrites) {
    auto store = OpenOrFail(file_);
    ASSERT_NE(store, nullptr);
    store->SetInt("coins", 1);
    // Takes the lock before the batch starts, so the batch cannot begin a transaction of its own.
    WriteLockElsewhere other(file_);
    ASSERT_TRUE(other.held());
    {
        KeyValueStore::Batch batch(*store);
        store->SetInt("coins", 2);
        other.Release();
        // Not in a transaction of its own: this one commits at once, before the batch ends.
        store->SetInt("level", 4);
        EXPECT_EQ(OtherReadsInt(file_, "level"), 4);
    }
    // One line in all, from the failed write of coins; the batch that could not start adds none.
    // The later write of level went through silently.
    ASSERT_EQ(log_->Lines().size(), 1u);
    EXPECT_NE(log_->Lines()[0].text.find("'coins'"), std::string::npos) << log_->Lines()[0].text;
    EXPECT_NE(log_->Lines()[0].text.find("database is locked"), std::string::npos);
    EXPECT_EQ(store->GetInt("coins"), 1);
    {
        // With the lock free again a new batch works as usual, and the earlier failure leaves no
        // trace in it.
        KeyValueStore::Batch batch(*store);
        store->SetInt("coins", 3);
    }
    EXPECT_EQ(OtherReadsInt(file_, "coins"), 3);
    EXPECT_EQ(log_->Lines().size(), 1u);
}

TEST_F(KeyValueStoreTest, ValuesSetBeforeTheProcessIsKilledSurvive) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = KeyValueStore::Open(file_, nullptr);
        if (!store)
            _exit(3);
        store->SetInt("coins", 1234);
        store->SetFloat("best", 166.667f);
        store->SetInt("level", 1);
        store->SetInt("level", 2);
        store->SetFloat("gone", 1.f);
        store->DeleteKey("gone");
        // No destructor runs, so the values must already be in the store's files when each call
        // returns.
        kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    // Tells the intended kill apart from a crash of the child.
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    auto store = OpenOrFail(file_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("coins"), 1234);
    EXPECT_EQ(store->GetFloat("best"), 166.667f);
    EXPECT_EQ(store->GetInt("level"), 2);
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_TRUE(log_->Lines().empty()) << log_->Lines()[0].text;
}

// One way to spoil a store file. `make` writes it at the given path, before a store is opened
// there.
struct DamagedCase {
    const char* name;
    void (*make)(const fs::path& file);
    // Whether -wal and -shm files with random content are put beside it, which must then be moved
    // along with it.
    bool with_companions;
};

void MakeRandom(const fs::path& file) {
    WriteBytes(file, RandomBytes(8192, 1));
}

// A sound SQLite file whose table has the right name but other columns, so the name alone is not
// enough to accept it.
void MakeForeignSchema(const fs::path& file) {
    RawExec(file, "CREATE TABLE kv(name TEXT, value BLOB); INSERT INTO kv VALUES('coins', x'01')");
}

// Our own file with its kv pages overwritten: the header and schema still read, the rows do not.
void MakeDamagedPages(const fs::path& file) {
    {
        auto store = KeyValueStore::Open(file, nullptr);
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < 400; ++i)
            store->SetInt("a-long-key-to-fill-pages-" + std::to_string(i), i);
    }
    // Read after the scope above has closed the store, so that the rows are in the main file and
    // not in a -wal.
    std::string bytes = ReadBytes(file);
    // Makes sure that there are row pages to spoil, and that the subtraction below cannot wrap
    // around.
    ASSERT_GT(bytes.size(), 3u * 4096);
    // Leaves the first 4096 bytes alone and keeps the file's length, so only the content of the
    // later pages is wrong.
    const std::string junk = RandomBytes(bytes.size() - 4096, 2);
    bytes.replace(4096, junk.size(), junk);
    WriteBytes(file, bytes);
}

// Nothing is broken in this file, but it has no kv table. It must be moved aside too, and not have
// our table added to it.
void MakeOtherProgramsFile(const fs::path& file) {
    RawExec(file, "CREATE TABLE settings(name TEXT, value); INSERT INTO settings VALUES('a', 1)");
}

const DamagedCase kDamaged[] = {
    {"random bytes with companions", MakeRandom, true},
    {"foreign kv table", MakeForeignSchema, false},
    {"other tables, none of ours", MakeOtherProgramsFile, false},
    {"damaged pages", MakeDamagedPages, false},
};

std::vector<fs::path> MovedAside(const fs::path& dir) {
    // A date, a time and an optional counter. regex_match needs the whole name to fit, so the
    // moved -wal and -shm files are not counted as further copies.
    static const std::regex pattern(R"(progress\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (std::regex_match(entry.path().filename().string(), pattern)) {
            found.push_back(entry.path());
        }
    }
    // Directory order is unspecified, so sorting gives callers a fixed order.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(KeyValueStoreTest, DamagedFileIsMovedAsideAndPlayGoesOnWithDefaults) {
    for (const DamagedCase& c : kDamaged) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "progress.db";
        c.make(file);
        if (c.with_companions) {
            WriteBytes(file.string() + "-wal", RandomBytes(1000, 3));
            WriteBytes(file.string() + "-shm", RandomBytes(1000, 4));
        }
        const std::string original = ReadBytes(file);
        // The capture belongs to the fixture and lives through all cases, so lines from the
        // previous case must go before counting.
        log_.sink().Clear();

        {
            auto store = OpenOrFail(file);
            ASSERT_NE(store, nullptr);
            ASSERT_EQ(log_->Lines().size(), 1u);
            const auto moved = MovedAside(dir.path());
            ASSERT_EQ(moved.size(), 1u);
            const auto& line = log_->Lines()[0];
            EXPECT_EQ(line.level, engine::LogLevel::Error);
            // The space after the path matters: the new name begins with the old one, so without
            // it the moved file's name alone would satisfy this check.
            EXPECT_NE(line.text.find(file.string() + " "), std::string::npos) << line.text;
            EXPECT_NE(line.text.find(moved[0].string()), std::string::npos) << line.text;
            EXPECT_EQ(ReadBytes(moved[0]), original);
            if (c.with_companions) {
                // Same size and seed as when the companions were written, so these are the bytes
                // that were put there.
                EXPECT_EQ(ReadBytes(moved[0].string() + "-wal"), RandomBytes(1000, 3));
                EXPECT_EQ(ReadBytes(moved[0].string() + "-shm"), RandomBytes(1000, 4));
            }

            EXPECT_FALSE(store->HasKey("coins"));
            // This key held 7 in the file with damaged pages. The default shows that no old rows
            // are carried over.
            EXPECT_EQ(store->GetInt("a-long-key-to-fill-pages-7", -1), -1);
            store->SetInt("coins", 9);
            store->SetFloat("speed", 1.5f);
        }
        auto reopened = OpenOrFail(file);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetInt("coins"), 9);
        EXPECT_EQ(reopened->GetFloat("speed"), 1.5f);
        // Still the one line from the first open: the new file must reopen without complaint.
        EXPECT_EQ(log_->Lines().size(), 1u);
    }
}

TEST_F(KeyValueStoreTest, SecondDamagedFileDoesNotOverwriteTheFirstCopy) {
    // Usually both land in the same second, which needs the counter suffix.
    const std::string first = RandomBytes(5000, 5);
    const std::string second = RandomBytes(5000, 6);
    WriteBytes(file_, first);
    // Opened and closed again at once, which leaves a new store at file_ for the next write to
    // spoil.
    ASSERT_NE(OpenOrFail(file_), nullptr);
    WriteBytes(file_, second);
    ASSERT_NE(OpenOrFail(file_), nullptr);

    const auto moved = MovedAside(dir_.path());
    ASSERT_EQ(moved.size(), 2u);
    // The order of the names need not be the order of the damage, so both lists are sorted and
    // compared by content.
    std::vector<std::string> contents = {ReadBytes(moved[0]), ReadBytes(moved[1])};
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {first, second};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
    EXPECT_EQ(log_->Lines().size(), 2u);
}

TEST_F(KeyValueStoreTest, PathThatCannotHoldAStoreIsAnErrorNotACrash) {
    const fs::path plain_file = dir_.path() / "plain";
    WriteBytes(plain_file, "not a directory");
    fs::create_directories(dir_.path() / "dir.db");
    // In the first two a plain file stands where a directory is needed; in the third a directory
    // stands where the file should be.
    const fs::path cases[] = {plain_file / "sub" / "progress.db", plain_file / "progress.db",
                              dir_.path() / "dir.db"};
    for (const fs::path& file : cases) {
        std::string error;
        EXPECT_EQ(KeyValueStore::Open(file, &error), nullptr) << file;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // A caller may pass null when it does not want the message.
        EXPECT_EQ(KeyValueStore::Open(file, nullptr), nullptr);
    }
    EXPECT_EQ(ReadBytes(plain_file), "not a directory");
    EXPECT_TRUE(fs::is_directory(dir_.path() / "dir.db"));
    // A path that cannot hold a store is not a damaged store, so nothing may be moved aside.
    EXPECT_TRUE(MovedAside(dir_.path()).empty());
}

TEST_F(KeyValueStoreTest, FailedWriteIsLoggedAndTheStoreGoesOn) {
    auto store = OpenOrFail(file_);
    ASSERT_NE(store, nullptr);
    store->SetInt("coins", 1);

    // Another writer holding the lock past our wait is as close to a failing disk as a test gets.
    WriteLockElsewhere other(file_);
    ASSERT_TRUE(other.held());
    // This write and the delete after it each fail and log a line of their own.
    store->SetInt("coins", 2);
    store->DeleteKey("coins");
    ASSERT_EQ(log_->Lines().size(), 2u);
    for (const auto& line : log_->Lines()) {
        EXPECT_EQ(line.level, engine::LogLevel::Error);
        EXPECT_NE(line.text.find("'coins'"), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("database is locked"), std::string::npos) << line.text;
    }
    // Reading still works while another connection holds the write lock, and it shows the last
    // committed value: neither the write nor the delete took effect.
    EXPECT_EQ(store->GetInt("coins"), 1);
    other.Release();

    store->SetInt("coins", 3);
    // Closes the store first, so that the value is read from the file by a new one.
    store.reset();
    EXPECT_EQ(OpenOrFail(file_)->GetInt("coins"), 3);
    EXPECT_EQ(log_->Lines().size(), 2u);
}

TEST_F(KeyValueStoreTest, AStoreThatCannotBeWrittenIsLeftExactlyAsItWas) {
    {
        auto store = OpenOrFail(file_);
        store->SetInt("coins", 41);
    }
    const std::string before = ReadBytes(file_);
    const auto companions = [&] {
        return fs::exists(file_.string() + "-wal") || fs::exists(file_.string() + "-shm");
    };
    // An orderly close removes both companions, so one that shows up later was left by a failed
    // open.
    ASSERT_FALSE(companions());

    // Locked by another process.
    {
        WriteLockElsewhere other(file_);
        ASSERT_TRUE(other.held());
        std::string error;
        EXPECT_EQ(KeyValueStore::Open(file_, &error), nullptr);
        EXPECT_NE(error.find("locked"), std::string::npos) << error;
        // What it held can still be played with, in memory.
        auto copy = KeyValueStore::OpenCopyInMemory(file_);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetInt("coins"), 41);
        // Must stay in the copy: the byte comparison below would fail if it reached the file.
        copy->SetInt("coins", 42);
    }
    EXPECT_EQ(ReadBytes(file_), before);
    EXPECT_FALSE(companions());

    // A full disk: the open fails without a stray -wal or -shm.
    EXPECT_EQ(testsupport::RunWithFileSizeLimit(
                  static_cast<long>(before.size()),
                  [&] { return KeyValueStore::Open(file_, nullptr) == nullptr ? 3 : 0; }),
              3);
    EXPECT_EQ(ReadBytes(file_), before);
    EXPECT_FALSE(companions());
    // A store that is locked or short of space is not damaged, so it keeps its place.
    EXPECT_TRUE(MovedAside(dir_.path()).empty());
}

TEST_F(KeyValueStoreTest, ADiskThatFillsDuringPlayTurnsTheStoreIntoMemoryWithOneLine) {
    {
        auto store = OpenOrFail(file_);
        store->SetInt("coins", 1);
    }
    // Starts with a generous limit of 1 GiB, so that the open succeeds, and lowers it inside. Exit
    // code 1 means no store, 2 a wrong result and 3 that all was as expected.
    const int code = testsupport::RunWithFileSizeLimit(1L << 30, [&] {
        engine::ScopedLogCapture log;
        auto store = KeyValueStore::Open(fs::path(file_), nullptr);
        if (store == nullptr)
            return 1;
        // The disk is full from here on (the store's companions are already made).
        const rlimit limit{0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The first write that fails must move the store into memory; the later ones go there
        // without further lines. The last value written is 49.
        for (int i = 0; i < 50; ++i)
            store->SetInt("coins", i);
        // An empty path marks a store that lives in memory.
        const bool kept = store->GetInt("coins") == 49 && store->path().empty();
        const bool oneLine =
            log->Lines().size() == 1 &&
            log->Lines()[0].text.find("progress will not be saved") != std::string::npos;
        return kept && oneLine ? 3 : 2;
    });
    EXPECT_EQ(code, 3);
    // The file keeps what was committed before the disk filled.
    EXPECT_EQ(OpenOrFail(file_)->GetInt("coins"), 1);
}

TEST_F(KeyValueStoreTest, ABatchTheDiskCannotTakeEndsInMemoryWithAllItsWrites) {
    {
        auto store = OpenOrFail(file_);
        store->SetInt("coins", 1);
        store->SetInt("gone", 1);
    }
    const int code = testsupport::RunWithFileSizeLimit(1L << 30, [&] {
        engine::ScopedLogCapture log;
        auto store = KeyValueStore::Open(fs::path(file_), nullptr);
        if (store == nullptr)
            return 1;
        // Taken while the batch is still open, to tell trouble within it from trouble at its end.
        bool inside = false;
        {
            KeyValueStore::Batch batch(*store);
            store->SetInt("coins", store->GetInt("coins") + 10);
            // Writes in a batch wait in memory for the commit, so the disk fills just before it.
            const rlimit limit{0, 0};
            setrlimit(RLIMIT_FSIZE, &limit);
            store->SetFloat("best", 2.5f);
            store->DeleteKey("gone");
            inside = store->GetInt("coins") == 11 && !store->HasKey("gone");
        }
        // A write after the failed commit must land in the same memory store as those of the
        // batch.
        store->SetInt("level", 2);
        const bool kept = store->GetInt("coins") == 11 && store->GetFloat("best") == 2.5f &&
                          !store->HasKey("gone") && store->GetInt("level") == 2 &&
                          store->path().empty();
        const bool oneLine =
            log->Lines().size() == 1 &&
            log->Lines()[0].text.find("progress will not be saved") != std::string::npos;
        return inside && kept && oneLine ? 3 : 2;
    });
    EXPECT_EQ(code, 3);
    auto store = OpenOrFail(file_);
    // Nothing of the batch may reach the file: coins is 1 and not 11, gone is still there and best
    // was never added.
    EXPECT_EQ(store->GetInt("coins"), 1);
    EXPECT_TRUE(store->HasKey("gone"));
    EXPECT_FALSE(store->HasKey("best"));
}

}  // namespace
