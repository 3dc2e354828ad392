#include "engine/store/store.h"

#include "engine/store/store_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include <nlohmann/json.hpp>

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr const char* kFileName = "store.json";
constexpr const char* kLockName = "store.lock";
constexpr int kFormat = 1;
// A store file nests three deep (document, body, ints or floats).
constexpr int kMaxDepth = 8;

std::uint32_t crc32(const std::string& s) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

std::string hex32(std::uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// The checksum covers the compact dump of the body; nlohmann sorts keys and prints numbers in
// their shortest round-trip form, so the dump of a parsed body reproduces the written one.
std::string canonical(const json& body) {
    return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

// True when no array or object in `text` lies more than `max` deep (strings skipped).
bool nests_within(const std::string& text, int max) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// JSON has no inf or NaN; those are written as strings.
json float_to_json(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    // Exact: the double's shortest text reads back to the same float.
    return static_cast<double>(f);
}

bool float_from_json(const json& j, float& out) {
    if (j.is_number_float() || j.is_number_integer()) {
        const double d = j.get<double>();
        out = static_cast<float>(d);
        return std::isfinite(out) && static_cast<double>(out) == d;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "nan")
            out = std::nanf("");
        else if (s == "inf")
            out = INFINITY;
        else if (s == "-inf")
            out = -INFINITY;
        else
            return false;
        return true;
    }
    return false;
}

bool same_bits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string errno_text() {
    return std::strerror(errno);
}

fs::path with_suffix(const fs::path& p, const std::string& suffix) {
    fs::path r = p;
    r += suffix;
    return r;
}

}  // namespace

int StoreFiles::open(const fs::path& p) {
    return ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
}

bool StoreFiles::write(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool StoreFiles::fsync(int fd) {
    return ::fsync(fd) == 0;
}

bool StoreFiles::close(int fd) {
    return ::close(fd) == 0;
}

bool StoreFiles::link(const fs::path& from, const fs::path& to) {
    return ::link(from.c_str(), to.c_str()) == 0;
}

namespace {

std::set<std::string, std::less<>>& finite_keys() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}

}  // namespace

void declare_finite_key(std::string key) {
    finite_keys().insert(std::move(key));
}

bool must_be_finite(std::string_view key) {
    return finite_keys().count(key) != 0;
}

bool StoreFiles::copy(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) errno = ec.value();
    return !ec;
}

bool StoreFiles::rename(const fs::path& from, const fs::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool StoreFiles::remove(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
    if (ec) errno = ec.value();
    return !ec;
}

bool StoreFiles::sync_dir(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

StoreFiles& StoreFiles::system() {
    static StoreFiles files;
    return files;
}

namespace {

// One counter for every store: a store made in another's place never repeats a revision.
std::uint64_t next_revision() {
    static std::atomic<std::uint64_t> revisions{0};
    return ++revisions;
}

}  // namespace

Store::Store(fs::path dir, StoreFiles& files)
    : file_(dir / kFileName), revision_(next_revision()), files_(&files) {
    std::error_code ec;
    // A folder made now is itself a new name in its parent: until the parent is synced, a power
    // cut could take the folder with every save in it.
    std::vector<fs::path> made;
    for (fs::path p = dir; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        made.push_back(p.has_parent_path() ? p.parent_path() : fs::path("."));
        if (p == p.parent_path()) break;
    }
    fs::create_directories(dir, ec);
    if (ec) {
        stop_saving("cannot create the data folder " + dir.string() + ": " + ec.message(), true);
        return;
    }
    for (const fs::path& parent : made) files_->sync_dir(parent);
    // One writer a folder: a second window or a runner beside the game would otherwise write
    // the same temporary file and replace each other's saves.
    const fs::path lock = dir / kLockName;
    lock_fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (lock_fd_ < 0) {
        stop_saving("cannot write in the data folder " + dir.string() + " (" + lock.string() +
                        "): " + errno_text(),
                    true);
    } else if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            ::close(lock_fd_);
            lock_fd_ = -1;
            stop_saving(dir.string() + " is in use by another instance of the game");
        } else {
            // A file system without locks: saving unguarded beats not saving at all.
            warnings_.push_back("store: cannot lock " + lock.string() + ": " + errno_text() +
                                "; saving without the lock");
        }
    }
    if (lock_fd_ >= 0 && ::access(dir.c_str(), W_OK | X_OK) != 0)
        stop_saving("cannot write in the data folder " + dir.string() + ": " + errno_text(), true);

    const fs::path backup = with_suffix(file_, ".bak");
    const Load main = load_file(file_);
    if (main == Load::good) {
        file_good_ = true;
        return;
    }
    // An unreadable file may be the newest save: never read an older copy over it.
    if (main == Load::error) return;
    if (main == Load::missing && fs::exists(backup, ec))
        warnings_.push_back("store: " + file_.string() + " is missing; trying the backup " +
                            backup.string());
    const Load old = load_file(backup);
    if (old == Load::good) {
        warnings_.push_back("store: using the last good copy " + backup.string());
        dirty_ = true;  // rewrite the main file from the good copy
        return;
    }
    if (old != Load::error && (main == Load::damaged || old == Load::damaged))
        warnings_.push_back("store: no good copy of " + file_.string() +
                            " is left; starting with an empty store");
}

Store::~Store() {
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

void Store::stop_saving(const std::string& why, bool folder) {
    warnings_.push_back("store: " + why + "; the game runs without saving");
    if (not_saving_.empty()) not_saving_ = why;
    folder_unusable_ = folder_unusable_ || folder;
}

Store::Load Store::load_file(const fs::path& p) {
    // Non-blocking, so a FIFO in the file's place cannot hang the start.
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Load::missing;
        stop_saving(p.string() + " cannot be read: " + errno_text());
        return Load::error;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::string what = S_ISDIR(st.st_mode)    ? "a folder"
                                 : S_ISFIFO(st.st_mode) ? "a FIFO"
                                                        : "not a regular file";
        ::close(fd);
        stop_saving(p.string() + " cannot be read: it is " + what);
        return Load::error;
    }
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string e = errno_text();
            ::close(fd);
            stop_saving(p.string() + " cannot be read: " + e);
            return Load::error;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);

    // Checked before anything walks the document recursively (the checksum's dump does).
    if (!nests_within(text, kMaxDepth)) {
        set_aside(p, "is not a store file (nested too deeply)");
        return Load::damaged;
    }
    const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        set_aside(p, text.empty() ? "is empty" : "is not valid JSON (damaged or truncated)");
        return Load::damaged;
    }
    if (!doc.is_object() || !doc.contains("crc32") || !doc["crc32"].is_string() ||
        !doc.contains("body") || !doc["body"].is_object()) {
        set_aside(p, "is not a store file");
        return Load::damaged;
    }
    const json& body = doc["body"];
    if (doc.size() != 2 || hex32(crc32(canonical(body))) != doc["crc32"].get<std::string>()) {
        set_aside(p, "fails its checksum (damaged)");
        return Load::damaged;
    }
    if (!body.contains("format") || body["format"] != kFormat) {
        set_aside(p, "has an unknown format version");
        return Load::damaged;
    }
    decltype(values_) loaded;
    bool ok = body.size() == 3 && body.contains("ints") && body["ints"].is_object() &&
              body.contains("floats") && body["floats"].is_object();
    if (ok) {
        for (const auto& [k, v] : body["ints"].items()) {
            // Unsigned values above INT64_MAX would wrap in get<int64_t>.
            if (!v.is_number_integer() ||
                (v.is_number_unsigned() && v.get<std::uint64_t>() > INT32_MAX) ||
                v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX) {
                ok = false;
                break;
            }
            loaded.emplace(k, static_cast<std::int32_t>(v.get<std::int64_t>()));
        }
    }
    if (ok) {
        for (const auto& [k, v] : body["floats"].items()) {
            float f;
            if (!float_from_json(v, f) || loaded.count(k) ||
                (!std::isfinite(f) && must_be_finite(k))) {
                ok = false;
                break;
            }
            loaded.emplace(k, f);
        }
    }
    if (!ok) {
        set_aside(p, "holds malformed entries");
        return Load::damaged;
    }
    values_ = std::move(loaded);
    revision_ = next_revision();
    return Load::good;
}

void Store::set_aside(const fs::path& p, const std::string& why) {
    // Only the instance that holds the folder moves its files.
    if (lock_fd_ < 0) {
        warnings_.push_back("store: " + p.string() + " " + why + "; left in place");
        return;
    }
    std::error_code ec;
    for (int n = 1;; ++n) {
        const fs::path aside = with_suffix(p, ".damaged-" + std::to_string(n));
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(p, aside, ec);
        if (ec)
            warnings_.push_back("store: " + p.string() + " " + why +
                                "; it could not be moved aside: " + ec.message());
        else
            warnings_.push_back("store: " + p.string() + " " + why + "; moved aside to " +
                                aside.string());
        return;
    }
}

std::int32_t Store::get_int(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : 0;
}

float Store::get_float(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : 0;
}

void Store::set_int(std::string_view key, std::int32_t v) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), v);
    } else {
        const auto* old = std::get_if<std::int32_t>(&it->second);
        if (old && *old == v) return;  // games rewrite keys every frame; that is no change
        it->second = v;
    }
    changed();
}

void Store::set_float(std::string_view key, float v) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), v);
    } else {
        const auto* old = std::get_if<float>(&it->second);
        if (old && same_bits(*old, v)) return;
        it->second = v;
    }
    changed();
}

bool Store::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Store::delete_all() {
    values_.clear();
    changed();
}

void Store::changed() {
    revision_ = next_revision();
    dirty_ = true;
}

std::string Store::serialise() const {
    json ints = json::object(), floats = json::object();
    for (const auto& [k, v] : values_) {
        if (const auto* i = std::get_if<std::int32_t>(&v))
            ints[k] = *i;
        else
            floats[k] = float_to_json(std::get<float>(v));
    }
    json body = {{"format", kFormat}, {"ints", std::move(ints)}, {"floats", std::move(floats)}};
    json doc = {{"body", body}, {"crc32", hex32(crc32(canonical(body)))}};
    return doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

bool Store::save() {
    if (!dirty_) return true;
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    if (!not_saving_.empty()) return false;  // said once, when the store opened
    const fs::path tmp = with_suffix(file_, ".tmp");
    const fs::path backup = with_suffix(file_, ".bak");
    const std::string data = serialise();

    auto fail = [&](const std::string& what) {
        files_->remove(tmp);
        // One warning per run of failures; the world retries every frame.
        if (!save_failing_)
            warnings_.push_back("store: cannot save " + file_.string() + ": " + what);
        save_failing_ = true;
        return false;
    };

    // A folder or FIFO left where the temporary file goes would fail (or hang) every save.
    struct stat st {};
    if (::lstat(tmp.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        set_aside(tmp, "is in the way of saves (not a regular file)");
    const int fd = files_->open(tmp);
    if (fd < 0) return fail("cannot write " + tmp.string() + ": " + errno_text());
    // Synced before the rename: otherwise a power cut could leave the new name on an empty file.
    if (!files_->write(fd, data) || !files_->fsync(fd)) {
        const std::string e = errno_text();
        files_->close(fd);
        return fail("cannot write " + tmp.string() + ": " + e);
    }
    if (!files_->close(fd)) return fail("cannot write " + tmp.string() + ": " + errno_text());

    // Keep the current file as the last good copy. A hard link leaves the main file in place
    // throughout, so a crash at any point leaves a readable store.json.
    std::error_code ec;
    if (file_good_ && fs::exists(file_, ec)) {
        const fs::path backup_tmp = with_suffix(file_, ".bak.tmp");
        files_->remove(backup_tmp);
        const bool kept = (files_->link(file_, backup_tmp) || files_->copy(file_, backup_tmp)) &&
                          files_->rename(backup_tmp, backup);
        if (!kept) {
            files_->remove(backup_tmp);
            warnings_.push_back("store: could not keep a backup of " + file_.string());
        }
    }

    if (!files_->rename(tmp, file_))
        return fail("cannot rename " + tmp.string() + " to it: " + errno_text());
    // The rename is only durable once the folder is synced.
    files_->sync_dir(file_.parent_path());
    file_good_ = true;
    dirty_ = false;
    save_failing_ = false;
    return true;
}

fs::path default_data_dir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and are ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "zedfront";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "zedfront";
    return fs::current_path() / "zedfront-data";
}

}  // namespace engine
