#pragma once
// Shared by the fuzz targets: a scratch folder per process and small file helpers.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

namespace fs = std::filesystem;

// A fresh folder under the temp dir (or `base`), removed when the process exits normally.
inline fs::path scratch(const char* name, fs::path base = fs::temp_directory_path()) {
    std::string tmpl = (base / (std::string("zf_fuzz_") + name + "_XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    static fs::path keep;
    keep = tmpl;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(keep, ec);
    });
    return tmpl;
}

inline void write(const fs::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void write(const fs::path& p, const std::string& text) {
    write(p, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// A broken promise of the code under test: a crash the fuzzer reports, with what broke.
[[noreturn]] inline void broken(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace fuzz
