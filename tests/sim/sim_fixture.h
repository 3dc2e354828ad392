#pragma once
// A scratch content folder and an in-process run of the runner.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace simtest {

struct RunResult {
    int status = -1;
    std::string out, err;
};

// A fresh folder under the system temp dir, removed when the fixture goes.
class Scratch {
public:
    Scratch();
    ~Scratch();
    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path path(const std::string& rel) const { return dir_ / rel; }
    void write(const std::string& rel, const std::string& text) const;
    void write_json(const std::string& rel, const nlohmann::json& j) const {
        write(rel, j.dump(2));
    }
    std::string read(const std::string& rel) const;
    // content/project.json with the given build list, and content/scenes/NAME.json per scene.
    void content(const std::vector<std::pair<std::string, nlohmann::json>>& scenes) const;

private:
    std::filesystem::path dir_;
};

RunResult run(const std::vector<std::string>& args);
// The trace file's lines parsed, keys kept in their written order.
std::vector<nlohmann::ordered_json> lines_of(const std::string& text);

}  // namespace simtest
