#pragma once
// The persistent key-value store: typed int and float keys, 0 when never written.
// One file, replaced atomically; a damaged file is set aside and the last good copy is used.
//
// Files in the store's directory: store.json (JSON with a CRC-32 over its body), store.json.bak
// (the file as it was before the last save), store.json.tmp (a save in progress) and
// store.json.damaged-N (files that failed to load, kept for inspection) and store.lock (held by the
// one instance that may write the folder).
//
// Only a file that was read and found damaged is set aside. A file that cannot be read
// (permissions, a FIFO or folder in its place), a folder that cannot be made or written, or a
// folder another instance holds stops saving for the run: the game goes on with what it could load,
// says why, and never overwrites the file or falls back to an older copy. A key holds one type:
// writing it with the other type replaces it, and reading it as the other type gives 0. Writing the
// value a key already holds changes nothing and does not dirty the store.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/store/store_files.h"

namespace engine {

class Store {
public:
    Store() = default;  // in memory only
    // Opens (or creates) the store in `dir`. Warnings about damaged files go to `warnings`.
    // Saves change the folder through `files` only.
    explicit Store(std::filesystem::path dir, StoreFiles& files = StoreFiles::system());
    ~Store();
    Store(const Store&) = delete;  // owns the folder's lock
    Store& operator=(const Store&) = delete;

    std::int32_t get_int(std::string_view key) const;
    float get_float(std::string_view key) const;
    void set_int(std::string_view key, std::int32_t v);
    void set_float(std::string_view key, float v);
    bool has(std::string_view key) const;
    // Every key with its value, in key order (a recording starts from them).
    const std::map<std::string, std::variant<std::int32_t, float>, std::less<>>& values() const {
        return values_;
    }
    void delete_all();
    // Writes now when anything changed since the last write. True on success; false (with no
    // write) while saving is stopped.
    bool save();
    // Empty while saves can be made; otherwise why this run keeps its changes in memory only.
    const std::string& not_saving() const { return not_saving_; }
    // The data folder itself cannot be made or written (as opposed to being in use or holding an
    // unreadable file): a program may refuse to start.
    bool folder_unusable() const { return folder_unusable_; }
    bool dirty() const { return dirty_; }
    // Changes whenever a value does, and differs between stores: what reads settings each frame
    // compares it to read them again only after a change.
    std::uint64_t revision() const { return revision_; }
    const std::vector<std::string>& warnings() const { return warnings_; }
    const std::filesystem::path& file() const { return file_; }

private:
    enum class Load { good, missing, damaged, error };
    Load load_file(const std::filesystem::path& p);
    void set_aside(const std::filesystem::path& p, const std::string& why);
    void stop_saving(const std::string& why, bool folder = false);
    std::string serialise() const;

    std::filesystem::path file_;
    std::map<std::string, std::variant<std::int32_t, float>, std::less<>> values_;
    bool dirty_ = false;
    std::uint64_t revision_ = 0;
    void changed();
    bool file_good_ = false;     // file_ holds what was loaded or last saved: safe to back up
    bool save_failing_ = false;  // warn once per run of failed saves
    bool folder_unusable_ = false;
    StoreFiles* files_ = &StoreFiles::system();
    int lock_fd_ = -1;
    std::string not_saving_;
    std::vector<std::string> warnings_;
};

// Float keys that must hold a finite value: a file with NaN or inf under one is damaged and set
// aside (a count that is NaN would stay NaN forever). Declared by the game before stores open.
void declare_finite_key(std::string key);
bool must_be_finite(std::string_view key);

// $XDG_DATA_HOME/zedfront, or ~/.local/share/zedfront.
std::filesystem::path default_data_dir();

}  // namespace engine
