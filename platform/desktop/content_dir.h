#pragma once
// Where the game finds its content when the command line names none.
#include <filesystem>
#include <string>

namespace desktop {

// What the build knows about where content lives.
struct ContentPlaces {
    std::string from_bin;       // installed content relative to the binaries' folder
    std::string build_dir;      // the build tree the binary was made in
    std::string build_content;  // the source tree's content that build reads
};

// The folder holding the running executable; empty when the system will not say.
std::filesystem::path executable_dir();

// ./content when the working folder holds a project; else, for a binary still in its build tree
// (or one that cannot tell where it is), the source tree's content; else the installed content
// beside the binary. An installed binary never reads a source tree that happens to exist.
std::string default_content_dir(const std::filesystem::path& exe_dir, const ContentPlaces& places);

}  // namespace desktop
