#pragma once
// Every change a save makes to the data folder goes through here, so a test can record the
// operations and rebuild what a power cut between any two of them would leave on disk. The
// system's own operations are the default; failures return -1 or false with errno set.
#include <filesystem>
#include <string_view>

namespace engine {

class StoreFiles {
public:
    virtual ~StoreFiles() = default;

    // Creates or truncates a file for writing (never through a symbolic link).
    virtual int open(const std::filesystem::path& p);
    // Writes all of `data`.
    virtual bool write(int fd, std::string_view data);
    virtual bool fsync(int fd);
    virtual bool close(int fd);
    virtual bool link(const std::filesystem::path& from, const std::filesystem::path& to);
    // Copies a file's content to a new file, replacing it; no sync.
    virtual bool copy(const std::filesystem::path& from, const std::filesystem::path& to);
    virtual bool rename(const std::filesystem::path& from, const std::filesystem::path& to);
    // Removes a file (or an empty folder); one that is not there is no failure.
    virtual bool remove(const std::filesystem::path& p);
    // Makes the folder's completed creations, links and renames survive a power cut.
    virtual bool sync_dir(const std::filesystem::path& dir);

    static StoreFiles& system();
};

}  // namespace engine
