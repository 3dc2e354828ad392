#pragma once
// What the player reads, in each language the game ships: content/strings/<lang>.json maps a text
// as components and scenes write it to the text drawn. A key with "#" stands for every text that
// reads the same with a number in its place ("Levels: #" matches "Levels: 3"), and the drawn
// text puts the number back where its own "#" is. A text the table does not know is drawn as
// written.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Strings {
public:
    static constexpr const char* kLanguages[] = {"en", "es", "de"};
    static constexpr int kCount = 3;

    // Reads every language's file from `dir` (content/strings). A file that is missing or
    // malformed, or a key one language has and another lacks, is one message each in `errors`.
    void load(const std::filesystem::path& dir, std::vector<std::string>* errors = nullptr);
    void add(int language, std::string key, std::string text);
    bool empty() const;

    // `text` as language `language` draws it.
    std::string show(std::string_view text, int language) const;

private:
    std::map<std::string, std::string, std::less<>> table_[kCount];
};

}  // namespace engine
