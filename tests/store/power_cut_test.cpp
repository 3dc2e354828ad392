// A power cut at any point of a run of saves: the folder's operations are recorded as the saves
// really happen, then every state the disk could be left in after each prefix of them is rebuilt
// and loaded. A kill cannot show this: the system keeps unsynced writes through a crash of the
// process, a power cut does not.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/store/store.h"
#include "engine/store/store_files.h"

namespace fs = std::filesystem;
using engine::Store;

namespace {

struct Op {
    enum Kind { open, write, fsync, close, link, copy, rename, remove, sync_dir, saved } kind;
    std::string a, b;  // names in the folder
    int fd = -1;
    std::string data;
};

// Does each operation for real and writes down the ones that succeeded.
class Recorder : public engine::StoreFiles {
public:
    explicit Recorder(fs::path dir) : dir_(std::move(dir)) {}
    std::vector<Op> ops;

    int open(const fs::path& p) override {
        const int fd = StoreFiles::open(p);
        if (fd >= 0) ops.push_back({Op::open, name(p), "", fd, ""});
        return fd;
    }
    bool write(int fd, std::string_view data) override {
        return note(StoreFiles::write(fd, data), {Op::write, "", "", fd, std::string(data)});
    }
    bool fsync(int fd) override { return note(StoreFiles::fsync(fd), {Op::fsync, "", "", fd, ""}); }
    bool close(int fd) override { return note(StoreFiles::close(fd), {Op::close, "", "", fd, ""}); }
    bool link(const fs::path& a, const fs::path& b) override {
        return note(StoreFiles::link(a, b), {Op::link, name(a), name(b), -1, ""});
    }
    bool copy(const fs::path& a, const fs::path& b) override {
        return note(StoreFiles::copy(a, b), {Op::copy, name(a), name(b), -1, ""});
    }
    bool rename(const fs::path& a, const fs::path& b) override {
        return note(StoreFiles::rename(a, b), {Op::rename, name(a), name(b), -1, ""});
    }
    bool remove(const fs::path& p) override {
        return note(StoreFiles::remove(p), {Op::remove, name(p), "", -1, ""});
    }
    // The store's folder, or the one it was made in ("..").
    bool sync_dir(const fs::path& d) override {
        EXPECT_TRUE(d == dir_ || d == dir_.parent_path()) << d;
        return note(StoreFiles::sync_dir(d), {Op::sync_dir, d == dir_ ? "" : "..", "", -1, ""});
    }

private:
    std::string name(const fs::path& p) const {
        EXPECT_EQ(p.parent_path(), dir_);
        return p.filename().string();
    }
    bool note(bool ok, Op op) {
        if (ok) ops.push_back(std::move(op));
        return ok;
    }
    fs::path dir_;
};

using Files = std::map<std::string, std::string>;  // name -> content

// The disk as the recorded operations leave it: what the system shows, and what has been synced.
// A file's data is durable once the file is synced; a name (created, linked, renamed, removed)
// once the folder is; a folder just made, once the folder it was made in is.
class Disk {
public:
    // Starts from an empty folder, made by the store when `new_folder`.
    explicit Disk(bool new_folder) : folder_synced_(!new_folder) {}

    void apply(const Op& op) {
        switch (op.kind) {
            case Op::open:
                if (auto it = dir_.find(op.a); it != dir_.end()) {
                    inodes_[static_cast<std::size_t>(it->second)].now.clear();  // truncated
                    fds_[op.fd] = it->second;
                } else {
                    fds_[op.fd] = change({Op::open, op.a, "", fresh(""), ""});
                }
                break;
            case Op::write:
                inode(op.fd).now += op.data;
                break;
            case Op::fsync:
                inode(op.fd).synced = inode(op.fd).now;
                break;
            case Op::close:
                fds_.erase(op.fd);
                break;
            case Op::copy:
                change({Op::open, op.b, "", fresh(inodes_[at(op.a)].now), ""});
                break;
            case Op::link:
            case Op::rename:
            case Op::remove:
                change(op);
                break;
            case Op::sync_dir:
                if (op.a == "..") {
                    folder_synced_ = true;
                } else {
                    synced_dir_ = dir_;
                    pending_.clear();
                }
                break;
            case Op::saved:
                break;
        }
    }

    // What a power cut now could leave: the folder's changes since its last sync lost from some
    // point on, and the unsynced data of files dropped, kept, torn or zero-filled; or a new
    // folder gone with all it holds.
    std::set<Files> cuts() const {
        std::set<Files> out;
        if (!folder_synced_) out.insert(Files{});
        for (std::size_t kept = 0; kept <= pending_.size(); ++kept) {
            std::map<std::string, int> d = synced_dir_;
            for (std::size_t i = 0; i < kept; ++i) replay(d, pending_[i]);
            for (int data = 0; data < 4; ++data) {
                Files f;
                for (auto& [n, ino] : d) {
                    const Inode& in = inodes_[static_cast<std::size_t>(ino)];
                    std::string text = in.synced;
                    if (in.now != in.synced) {
                        if (data == 1) text = in.now;
                        if (data == 2) text = in.now.substr(0, in.now.size() / 2);
                        if (data == 3) text.assign(in.now.size(), '\0');
                    }
                    f[n] = text;
                }
                out.insert(f);
            }
        }
        return out;
    }

    // What the system shows now.
    Files now() const {
        Files f;
        for (auto& [n, ino] : dir_) f[n] = inodes_[static_cast<std::size_t>(ino)].now;
        return f;
    }

private:
    struct Inode {
        std::string synced, now;
    };
    Inode& inode(int fd) { return inodes_[static_cast<std::size_t>(fds_.at(fd))]; }
    std::size_t at(const std::string& n) const { return static_cast<std::size_t>(dir_.at(n)); }
    int fresh(std::string text) {
        inodes_.push_back({"", std::move(text)});
        return static_cast<int>(inodes_.size()) - 1;
    }
    // A new name carries its inode in `fd`.
    static void replay(std::map<std::string, int>& d, const Op& op) {
        switch (op.kind) {
            case Op::open:
                d[op.a] = op.fd;
                break;
            case Op::link:
                d[op.b] = d.at(op.a);
                break;
            case Op::rename: {
                const int ino = d.at(op.a);
                d.erase(op.a);
                d[op.b] = ino;
                break;
            }
            case Op::remove:
                d.erase(op.a);
                break;
            default:
                break;
        }
    }
    int change(const Op& op) {
        pending_.push_back(op);
        replay(dir_, op);
        return op.fd;
    }

    std::vector<Inode> inodes_;
    std::map<std::string, int> dir_, synced_dir_;
    std::vector<Op> pending_;
    std::map<int, int> fds_;
    bool folder_synced_;
};

Files read_folder(const fs::path& dir) {
    Files f;
    for (auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename() == "store.lock") continue;  // held, never saved into
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        f[e.path().filename().string()] = ss.str();
    }
    return f;
}

using Values = std::decay_t<decltype(std::declval<Store>().values())>;

}  // namespace

TEST(StorePowerCut, EveryCutLeavesTheLastSaveOrTheOneInProgress) {
    std::string tmpl = (fs::path(::testing::TempDir()) / "zf_power_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const fs::path root = tmpl, live = root / "live", cut = root / "cut";

    // Saves 1 to 4 as the game makes them, from a fresh install; generation 0 is the empty store.
    Recorder rec(live);
    std::vector<Values> gens(1);
    {
        Store s(live, rec);
        ASSERT_TRUE(s.warnings().empty());
        for (int n = 1; n <= 4; ++n) {
            s.set_int("level", n);
            s.set_float("best", 1.5f * static_cast<float>(n));
            if (n == 3) s.set_int("coins", 70);
            ASSERT_TRUE(s.save());
            gens.push_back(s.values());
            rec.ops.push_back({Op::saved, "", "", -1, ""});
        }
    }

    Disk disk(true);
    int returned = 0;  // saves that have returned
    int newer = 0, older = 0;
    for (std::size_t k = 0; k <= rec.ops.size(); ++k) {
        if (k > 0) {
            disk.apply(rec.ops[k - 1]);
            if (rec.ops[k - 1].kind == Op::saved) ++returned;
        }
        for (const Files& files : disk.cuts()) {
            fs::remove_all(cut);
            fs::create_directories(cut);
            for (auto& [n, text] : files) std::ofstream(cut / n, std::ios::binary) << text;
            Store s(cut);
            SCOPED_TRACE(testing::Message() << "after operation " << k << " of " << rec.ops.size()
                                            << ", " << returned << " saves returned");
            // Never a damaged file or a fall back to the backup: the main file is always whole.
            EXPECT_TRUE(s.warnings().empty()) << s.warnings().front();
            const int level = s.get_int("level");
            if (level == returned) {
                ++older;
            } else {
                EXPECT_EQ(level, returned + 1) << "a lost or backward save";
                ++newer;
            }
            if (level >= 0 && level < static_cast<int>(gens.size())) {
                EXPECT_EQ(s.values(), gens[static_cast<std::size_t>(level)]);
            }
        }
        if (HasFailure()) break;  // the first prefix that loses a save says enough
    }
    // The cuts reach both sides of a save's rename, and the model did what the saves did.
    EXPECT_GT(newer, 0);
    EXPECT_GT(older, 0);
    EXPECT_EQ(disk.now(), read_folder(live));
    fs::remove_all(root);
}
