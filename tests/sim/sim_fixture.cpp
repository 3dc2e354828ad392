/*
 * Gives tests a private folder for content and a way to run the simulator inside the test process.
 * Scratch makes the folder, and content() fills it with scene files and the project file that
 * lists them. run() then passes the arguments to headless::run_sim with string streams for its
 * output, and lines_of() parses a trace from that text.
 */
#include "sim_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/headless/sim.h"

namespace simtest {

namespace fs = std::filesystem;

Scratch::Scratch() {
    std::string tmpl = (fs::temp_directory_path() / "zf_sim_XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a mutable string.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;
}

Scratch::~Scratch() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(dir_, ec);
}

void Scratch::write(const std::string& rel, const std::string& text) const {
    fs::create_directories(path(rel).parent_path());
    std::ofstream(path(rel), std::ios::binary) << text;
}

std::string Scratch::read(const std::string& rel) const {
    std::ifstream in(path(rel), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Scratch::content(const std::vector<std::pair<std::string, nlohmann::json>>& scenes) const {
    nlohmann::json list = nlohmann::json::array();
    for (auto& [name, scene] : scenes) {
        list.push_back(name);
        write_json("content/scenes/" + name + ".json", scene);
    }
    write_json("content/project.json", {{"scenes", list}});
}

RunResult run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    RunResult r;
    r.status = headless::run_sim(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

std::vector<nlohmann::ordered_json> lines_of(const std::string& text) {
    std::vector<nlohmann::ordered_json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::ordered_json::parse(line));
    return out;
}

}  // namespace simtest
