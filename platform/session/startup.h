#pragma once
// Start-up both programs share: the content, the scene to start in, the store in its data folder
// with the stored keys given, the seed, and the world with that scene loaded.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {
class Content;
class World;
}  // namespace engine

namespace session {

using StoredValue = std::variant<std::int32_t, float>;

struct StartOptions {
    std::string content;         // the content folder
    std::string scene;           // empty: the first scene of the build list
    std::filesystem::path data;  // the store's folder, made when missing
    std::optional<std::uint64_t> seed;
    std::vector<std::pair<std::string, StoredValue>> store;  // written before the scene loads
};

// `status` 2: the content, scene or data folder given is wrong; 1: the game failed loading.
struct StartError : std::runtime_error {
    StartError(int status, const std::string& what) : std::runtime_error(what), status(status) {}
    int status;
};

struct Started {
    std::shared_ptr<engine::Content> content;
    std::unique_ptr<engine::World> world;
    std::string scene;
    std::size_t store_warnings = 0;  // warnings of the store's opening (already logged)
};

// Class statics are reset first, so one process can start several runs. Throws StartError.
Started start_world(const StartOptions& o);

}  // namespace session
