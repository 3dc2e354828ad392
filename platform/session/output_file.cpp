#include "platform/session/output_file.h"

#include <filesystem>
#include <system_error>

namespace session {

namespace fs = std::filesystem;

OutputFile output_file(const std::string& file) {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);  // through links
    if (fs::is_regular_file(st)) {
        // A link to a regular file stays a link: its target is replaced.
        std::string target = file;
        if (fs::is_symlink(fs::symlink_status(file, ec))) {
            const fs::path real = fs::canonical(file, ec);
            if (!ec) target = real.string();
        }
        return {target + ".tmp", target};
    }
    if (ec || !fs::exists(st)) return {file + ".tmp", file};  // missing (or a dangling link)
    return {file, ""};
}

}  // namespace session
