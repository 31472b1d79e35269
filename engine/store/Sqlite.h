#pragma once

// Private to engine/store: owners for SQLite handles, so nothing is closed or finalized by hand.
// Only .cpp files include this; the public headers keep sqlite3.h out of game code.

#include <sqlite3.h>

#include <memory>
#include <string_view>

namespace engine::sqlite {

struct CloseDb {
    // close_v2 waits for any statement still alive, so owners may die in any order.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

struct FinalizeStmt {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

using Db = std::unique_ptr<sqlite3, CloseDb>;
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

// A reused statement with its first parameter bound to a key. Resetting on scope exit keeps the
// statement ready for the next call and drops the borrowed key before it can dangle.
class KeyCall {
  public:
    KeyCall(sqlite3_stmt* stmt, std::string_view key) : stmt_(stmt) {
        // An empty view may carry a null pointer, which SQLite would bind as NULL, not "".
        const char* text = key.data() != nullptr ? key.data() : "";
        bind_rc_ = sqlite3_bind_text64(stmt_, 1, text, key.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    ~KeyCall() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    KeyCall(const KeyCall&) = delete;
    KeyCall& operator=(const KeyCall&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    int bind_rc() const { return bind_rc_; }

  private:
    sqlite3_stmt* stmt_;
    int bind_rc_;
};

}  // namespace engine::sqlite
