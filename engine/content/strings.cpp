/*
 * Translates shown texts, using the source text itself as the key into one table per language.
 * Tables are filled from one JSON file per language or entry by entry, and loading also compares
 * them so that a key present in one language and absent in another is reported. A lookup tries the
 * exact text first, then the text with its numbers replaced by "#", and puts the numbers back into
 * the translation. A text with no match comes back unchanged.
 */
#include "engine/content/strings.h"

#include <cctype>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

bool digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The numbers of `text` cut out: "Levels: 12" gives the pattern "Levels: #" and {"12"}. A
// number is a run of digits, with a sign before it when nothing else is and a fraction after it.
std::string pattern_of(std::string_view text, std::vector<std::string>& numbers) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t j = i;
        // A minus counts as a sign only before a digit and not after a letter or digit: "at -3"
        // gives "at #" with "-3", but "A-12" gives "A-#" with "12".
        if (text[j] == '-' && j + 1 < text.size() && digit(text[j + 1]) &&
            (j == 0 || !std::isalnum(static_cast<unsigned char>(text[j - 1]))))
            ++j;
        if (j < text.size() && digit(text[j])) {
            while (j < text.size() && digit(text[j])) ++j;
            // The point needs a digit after it, so "3.5" is one number while the full stop in
            // "Level 3." stays in the pattern.
            if (j + 1 < text.size() && text[j] == '.' && digit(text[j + 1])) {
                ++j;
                while (j < text.size() && digit(text[j])) ++j;
            }
            numbers.emplace_back(text.substr(i, j - i));
            out += '#';
            i = j;
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace

// Problems are collected and loading goes on with the next key or language; with null errors they
// are dropped. Earlier entries are cleared first, including those from add().
void Strings::load(const std::filesystem::path& dir, std::vector<std::string>* errors) {
    auto fault = [&](std::string m) {
        if (errors) errors->push_back(std::move(m));
    };
    for (auto& t : table_) t.clear();
    for (int l = 0; l < kCount; ++l) {
        const std::filesystem::path file = dir / (std::string(kLanguages[l]) + ".json");
        std::ifstream in(file);
        if (!in) {
            fault(file.generic_string() + ": missing (every language needs its strings)");
            continue;
        }
        // With exceptions turned off, malformed JSON yields a discarded value, which fails
        // is_object() below.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_object()) {
            fault(file.generic_string() + ": not a JSON object of texts");
            continue;
        }
        for (auto& [k, v] : j.items()) {
            if (!v.is_string()) {
                fault(file.generic_string() + ": the key \"" + k + "\" is not a text");
                continue;
            }
            table_[l].emplace(k, v.get<std::string>());
        }
    }
    // The union of all keys is the yardstick, so no language serves as the reference.
    std::set<std::string> all;
    for (auto& t : table_)
        for (auto& [k, v] : t) all.insert(k);
    for (int l = 0; l < kCount; ++l)
        for (auto& k : all)
            if (!table_[l].count(k))
                fault((dir / (std::string(kLanguages[l]) + ".json")).generic_string() +
                      ": the key \"" + k + "\" is missing");
}

void Strings::add(int language, std::string key, std::string text) {
    if (language >= 0 && language < kCount) table_[language][std::move(key)] = std::move(text);
}

bool Strings::empty() const {
    for (auto& t : table_)
        if (!t.empty()) return false;
    return true;
}

std::string Strings::show(std::string_view text, int language) const {
    if (language < 0 || language >= kCount || text.empty()) return std::string(text);
    const auto& t = table_[language];
    if (auto it = t.find(text); it != t.end()) return it->second;
    std::vector<std::string> numbers;
    const std::string pattern = pattern_of(text, numbers);
    // Without numbers the pattern equals the text, which has already been looked up.
    if (numbers.empty()) return std::string(text);
    auto it = t.find(pattern);
    if (it == t.end()) return std::string(text);
    std::string out;
    std::size_t n = 0;
    // Numbers return from left to right: "Levels: 12" with the translation "Niveaux : #" gives
    // "Niveaux : 12". A "#" beyond the last number stays as it is.
    for (char c : it->second) {
        if (c == '#' && n < numbers.size())
            out += numbers[n++];
        else
            out += c;
    }
    return out;
}

}  // namespace engine
