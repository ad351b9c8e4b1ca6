// The asset list against the code: every name src/ opens is on the list that
// drives the data sweep and the tests' synthetic assets, and nothing on the
// list is a name the code no longer opens.
#include "support/Assets.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// Lowercase words in src/ that are not file names: the window class, a file
// mode, the level file's object codes, the data folder itself, SDL's video
// drivers that show no window (with libcaca's null output) and the sound
// device's names.
const std::set<std::string> NOT_ASSETS = {"tarvelin", "rb", "e", "o", "t", "g", "p", "mi", "mc",
                                          "data", "caca", "aalib", "dummy", "offscreen", "evdev",
                                          "null", "alsa", "default", "plug"};

void ReadSources(const std::string& dir, std::string& text)
{
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr) << dir;
    while (dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = dir + "/" + name;
        if (entry->d_type == DT_DIR) {
            ReadSources(path, text);
        } else if (name.size() > 2 && (name.substr(name.size() - 2) == ".h" || name.substr(name.size() - 4) == ".cpp")) {
            std::ifstream in(path);
            for (std::string line; std::getline(in, line);)
                text += line.substr(0, line.find("//")) + "\n";
        }
    }
    closedir(d);
}

// The string literals of src/ that could name an asset (a lowercase word,
// perhaps with an extension), comments left out.
std::set<std::string> NamesInSources()
{
    std::string text;
    ReadSources(std::string(TARVELIN_SOURCE_DIR) + "/src", text);
    std::set<std::string> names;
    for (size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
        size_t close = text.find('"', open + 1);
        while (close != std::string::npos && text[close - 1] == '\\')
            close = text.find('"', close + 1);
        if (close == std::string::npos)
            break;
        const std::string literal = text.substr(open + 1, close - open - 1);
        open = close;
        if (literal.empty() || literal[0] < 'a' || literal[0] > 'z' || literal.back() == '.')
            continue;
        if (literal.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_.") == std::string::npos &&
            literal.find('.') == literal.rfind('.'))
            names.insert(literal);
    }
    return names;
}

TEST(AssetList, EveryNameTheCodeOpensIsOnTheList)
{
    std::set<std::string> files, sprites;
    for (const std::string& f : test::AllAssetFiles())
        files.insert(f);
    for (const test::SpriteAsset& s : test::SPRITES)
        sprites.insert(s.name);
    const std::set<std::string> names = NamesInSources();
    ASSERT_GT(names.size(), 20u) << "src/ was not read";
    for (const std::string& name : names) {
        // A file, a sprite, or a HUD button named after its icons.
        bool known = files.count(name) || sprites.count(name) || files.count(name + "_icon.png") ||
                     NOT_ASSETS.count(name);
        EXPECT_TRUE(known) << "src/ names \"" << name << "\", which the asset list in tests/support/Assets.cpp "
                           << "does not have: add it there (and to the generator)";
    }

    // And the other way: nothing on the list that the code no longer names.
    for (const std::string& f : files) {
        std::string stem = f;
        for (const char* suffix : {".spr", ".png", "_icon_off", "_icon"})
            if (stem.size() > std::string(suffix).size() &&
                stem.compare(stem.size() - std::string(suffix).size(), std::string::npos, suffix) == 0 &&
                !names.count(stem))
                stem.erase(stem.size() - std::string(suffix).size());
        EXPECT_TRUE(names.count(f) || names.count(stem)) << f << " is on the list but src/ never names it";
    }
}

} // namespace
