/*
 * Picks the content folder from the working directory, the executable's location and the paths
 * known to the build.
 */
#include "platform/desktop/content_dir.h"

#include <algorithm>
#include <system_error>

namespace desktop {

namespace fs = std::filesystem;

namespace {

// Compares whole path components after resolving links and dots, so /a/build2 is not inside
// /a/build although the text matches. A folder counts as inside itself.
bool inside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    const fs::path f = fs::weakly_canonical(folder, ec);
    if (ec || f.empty()) return false;
    return std::mismatch(f.begin(), f.end(), p.begin(), p.end()).first == f.end();
}

}  // namespace

fs::path executable_dir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // The link names the binary itself, so its parent is the folder wanted.
    return ec ? fs::path() : exe.parent_path();
}

std::string default_content_dir(const fs::path& exe_dir, const ContentPlaces& places) {
    std::error_code ec;
    if (fs::is_regular_file("content/project.json", ec)) return "content";
    if (exe_dir.empty() || places.from_bin.empty() || inside(exe_dir, places.build_dir))
        return places.build_content;
    return (exe_dir / places.from_bin).lexically_normal().string();
}

}  // namespace desktop
