// A store file from the fuzzer (and, for odd first bytes, a good backup beside it). Whatever it
// holds, opening never crashes, a damaged file is kept byte for byte, and what the store then
// holds saves and reads back bit for bit.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/store/store.h"
#include "fuzz_support.h"

namespace {

using fuzz::fs::path;

std::string read(const path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every save syncs to disk; in memory (tmpfs) that costs nothing, so the fuzzer runs faster.
    static const path root = fuzz::fs::is_directory("/dev/shm") ? fuzz::scratch("store", "/dev/shm")
                                                                : fuzz::scratch("store");
    static const std::string good_backup = [] {
        const path d = root / "template";
        {
            engine::Store s(d);
            s.set_int("level", 3);
            s.set_float("coins", 40.5f);
            if (!s.save()) fuzz::broken("cannot make the backup template");
        }
        std::string text = read(d / "store.json");
        fuzz::fs::remove_all(d);
        return text;
    }();

    const path dir = root / "data";
    fuzz::fs::remove_all(dir);
    fuzz::fs::create_directories(dir);
    fuzz::write(dir / "store.json", data, size);
    const bool with_backup = size > 0 && (data[0] & 1);
    if (with_backup) fuzz::write(dir / "store.json.bak", good_backup);

    std::string saved;
    {
        engine::Store s(dir);
        if (!s.not_saving().empty()) fuzz::broken("a plain file stopped saving");
        if (!s.warnings().empty()) {
            const path aside = dir / "store.json.damaged-1";
            if (read(aside) != std::string(reinterpret_cast<const char*>(data), size))
                fuzz::broken("the damaged file was not kept as it was");
            if (with_backup && s.get_int("level") != 3)
                fuzz::broken("the good backup was not used");
        }
        s.set_int("fuzz.key", static_cast<std::int32_t>(size));
        if (!s.save()) fuzz::broken("saving failed");
        saved = read(dir / "store.json");
    }
    // Every key must come back exactly: loaded and written again, the file is the same bytes.
    engine::Store again(dir);
    if (!again.warnings().empty()) fuzz::broken("a file the store wrote did not load cleanly");
    again.set_int("fuzz.key", -1);
    again.set_int("fuzz.key", static_cast<std::int32_t>(size));
    if (!again.save() || read(dir / "store.json") != saved)
        fuzz::broken("a value changed across save and load");
    return 0;
}
