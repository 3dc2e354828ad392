#pragma once
// The persistent key-value store: typed int and float keys, 0 when never written.
// One file, replaced atomically; a damaged file is set aside and the last good copy is used.
//
// Files in the store's directory: store.json (JSON with a CRC-32 over its body), store.json.bak
// (the file as it was before the last save), store.json.tmp (a save in progress) and
// store.json.damaged-N (files that failed to load, kept for inspection).
// A key holds one type: writing it with the other type replaces it, and reading it as the other
// type gives 0. Writing the value a key already holds changes nothing and does not dirty the store.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Store {
public:
    Store() = default;  // in memory only
    // Opens (or creates) the store in `dir`. Warnings about damaged files go to `warnings`.
    explicit Store(std::filesystem::path dir);

    std::int32_t get_int(std::string_view key) const;
    float get_float(std::string_view key) const;
    void set_int(std::string_view key, std::int32_t v);
    void set_float(std::string_view key, float v);
    bool has(std::string_view key) const;
    void delete_all();
    // Writes now when anything changed since the last write. True on success.
    bool save();
    bool dirty() const { return dirty_; }
    const std::vector<std::string>& warnings() const { return warnings_; }
    const std::filesystem::path& file() const { return file_; }

private:
    bool load_file(const std::filesystem::path& p);
    void set_aside(const std::filesystem::path& p, const std::string& why);
    std::string serialise() const;

    std::filesystem::path file_;
    std::map<std::string, std::variant<std::int32_t, float>, std::less<>> values_;
    bool dirty_ = false;
    bool file_good_ = false;     // file_ holds what was loaded or last saved: safe to back up
    bool save_failing_ = false;  // warn once per run of failed saves
    std::vector<std::string> warnings_;
};

// $XDG_DATA_HOME/zedfront, or ~/.local/share/zedfront.
std::filesystem::path default_data_dir();

}  // namespace engine
