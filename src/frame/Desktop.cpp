/*
 * Answers questions about the desktop from plain arguments, keeping no state between calls. Driver
 * names are lowercased on both sides before they are compared, and the folder check asks the file
 * system and returns the system's own error text.
 */
#include "frame/Desktop.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Lower(std::string text)
{
    // The cast to unsigned char matters: tolower is undefined for negative char values.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

bool ShowsNoWindow(const std::string& driver)
{
    // caca and aalib draw the picture as text in the terminal; dummy,
    // offscreen and SDL2's dummy with evdev input draw into memory.
    static const char* const hidden[] = {"caca", "aalib", "dummy", "offscreen", "evdev"};
    const std::string name = Lower(driver);
    for (const char* h : hidden)
        if (name == h)
            return true;
    return false;
}

bool NamesDriver(const char* setting, const std::string& driver)
{
    if (!setting || driver.empty())
        return false;
    const std::string list = Lower(setting), name = Lower(driver);
    size_t start = 0;
    // With "X11,dummy" the items span 0 to 3 and 4 to 9; after the last one start is size + 1,
    // which ends the loop.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        if (list.compare(start, end - start, name) == 0 && end - start == name.size())
            return true;
        start = end + 1;
    }
    return false;
}

int WindowScale(int displayWidth, int displayHeight, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 1;
    // The tighter direction decides: 800 x 600 on 2560 x 1440 gives min(3, 2) = 2.
    const int scale = std::min(displayWidth / width, displayHeight / height);
    return scale > 1 ? scale : 1;
}

std::string UnreadableFolder(const std::string& folder)
{
    struct stat info;
    if (stat(folder.c_str(), &info) != 0)
        return std::strerror(errno);
    // A successful stat leaves no error in errno, so the reason is named directly.
    if (!S_ISDIR(info.st_mode))
        return std::strerror(ENOTDIR);
    if (access(folder.c_str(), R_OK | X_OK) != 0)
        return std::strerror(errno);
    return "";
}
