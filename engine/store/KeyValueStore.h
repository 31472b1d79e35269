#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
struct StoreImpl;
}

// Saved progress: 32-bit ints and floats under string keys, in one SQLite file.
//
// Every set and delete is its own committed transaction (WAL, synchronous=NORMAL), so a process
// that dies right after a call returned has kept the value. A key has the type it was last
// written with; reading it as the other type gives the default, as if it were absent.
// Failed writes and reads are logged and otherwise ignored: play goes on. A write that fails
// for a lasting reason (a full disk, a file made read-only, an I/O error; not a lock another
// process holds for a moment) turns the store into an in-memory copy for the rest of the launch,
// said in one line, so progress goes on being kept and the file is left as it was.
// Several calls that belong together may share one transaction through a Batch.
// One thread only, like the rest of the main loop.
class KeyValueStore {
  public:
    // Opens or creates `file`, creating missing parent directories. A file that is not ours or
    // is damaged is moved aside to `<file>.corrupt-<YYYYmmdd-HHMMSS>[-N]` (with its -wal and -shm
    // files), one error line is logged, and a fresh store takes its place. Returns null, with a
    // one-line reason in *error (which may be null), only when no store can be had at that path
    // at all: the directory cannot be made or written, the file is read-only or locked, I/O fails.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file,
                                               std::string* error);
    // A store that never touches disk; its path() is empty. Null only if SQLite cannot allocate.
    static std::unique_ptr<KeyValueStore> OpenInMemory();
    // An in-memory store that starts with what `file` holds, for a launch whose store cannot be
    // written: read without a lock and without a byte written beside it or in it. Starts empty
    // when the file cannot be read or is not a sound store of ours.
    static std::unique_ptr<KeyValueStore> OpenCopyInMemory(const std::filesystem::path& file);

    ~KeyValueStore();
    KeyValueStore(KeyValueStore&&) noexcept;
    KeyValueStore& operator=(KeyValueStore&&) noexcept;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // A key's row as it is stored, for readers that check what they find: Other is a row this
    // code would never write (hand-edited or from another program), with its value as text.
    struct Stored {
        enum class Type { Absent, Int, Float, Other };
        Type type = Type::Absent;
        int32_t i = 0;
        float f = 0.f;
        std::string text;
    };
    Stored Peek(std::string_view key) const;

    bool HasKey(std::string_view key) const;
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    // Floats come back bit for bit, -0 and the infinities included; a NaN comes back as a NaN.
    float GetFloat(std::string_view key, float def = 0.f) const;
    void SetInt(std::string_view key, int32_t v);
    void SetFloat(std::string_view key, float v);
    void DeleteKey(std::string_view key);

    const std::filesystem::path& path() const { return path_; }

    // Everything set or deleted while a Batch lives commits together when it ends: reads inside
    // it see its own writes, another process sees none of them before the end and cannot write
    // in between (a balance read and written inside one batch cannot lose another's update),
    // and a process killed before the end keeps none of them while one killed after keeps all.
    // A Batch made while another lives joins it, so only the outermost end commits. It must end
    // before its store is moved or destroyed. Nothing about failures changes: when the write
    // lock cannot be had within the wait, the calls go on as single transactions, each logged
    // as it fails; a commit that fails for a lasting reason turns the store into memory, with
    // the batch's writes in it, as a failed single write would.
    class Batch {
      public:
        explicit Batch(KeyValueStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        KeyValueStore& store_;
    };

  private:
    enum class Op { SetInt, SetFloat, Delete };

    KeyValueStore(std::unique_ptr<detail::StoreImpl> impl, std::filesystem::path path);
    int Step(Op op, std::string_view key, int32_t i, float f);
    void Write(Op op, std::string_view key, int32_t i, float f);
    void BeginBatch();
    void EndBatch();
    void GiveUpBatch(int rc, std::string_view what);

    std::unique_ptr<detail::StoreImpl> impl_;
    std::filesystem::path path_;
    int batches_ = 0;  // Batches alive on this store
};

}  // namespace engine
