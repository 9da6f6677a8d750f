// The start-up's own options, taken off the command line before WinMain
// sees it: what a screen-saver daemon passes to a display mode (a window to
// draw into, the sprite count, the frame delay, the background colour) and
// the screen scale. WinMain gets what is left, or "/s" when a window to
// draw into is given; every other command line keeps its meaning.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

struct StartOptions {
    std::string commandLine;        // for WinMain
    // Draw into a window of another program instead of windows of our own:
    // the window given by --window-id or XSCREENSAVER_WINDOW, or the root
    // window (windowId 0) for --root alone.
    bool foreign = false;
    unsigned long windowId = 0;
    int scale = 0;                  // 1..3 from --scale; 0: the host decides

    // Laid over the profile for this run (ApplyProfileOverrides).
    std::optional<int> spriteCount;          // 0..50
    std::optional<unsigned> refreshInterval; // milliseconds, 1..65535
    std::optional<uint32_t> background;      // COLORREF, 0x00bbggrr
};

enum class StartAction {
    Run,      // start the program with the options
    Help,     // the usage text was asked for; exit 0
    Refused,  // a value was wrong; why says which, exit 2
};

// Exit status of a refused command line.
constexpr int kRefusedStatus = 2;

// Reads argv[1..argc-1]. environmentWindow is XSCREENSAVER_WINDOW (null or
// empty when not set).
StartAction ParseStartOptions(int argc, const char *const *argv, const char *environmentWindow,
                              StartOptions &options, std::string &why);

// The usage text of --help.
const char *StartUsage();

// A word of the command line as a refusal quotes it, in double quotes: at
// most its first kQuotedLength characters (of UTF-8, never cut inside one),
// then "..." when there were more, so that a huge argument is not echoed
// whole.
constexpr size_t kQuotedLength = 80;
std::string QuotedForMessage(std::string_view text);

// A window id as the daemons write it: decimal or 0x hexadecimal, not 0.
bool ParseWindowId(const char *text, unsigned long &id);

// "#rrggbb", "#rgb" or an X colour name ("navy", "Light Blue"; case and
// blanks ignored), looked up in rgbFile (the X colour database).
bool ParseColour(const char *text, const char *rgbFile, uint32_t &colorref, std::string &why);

// Where the X colour database lives on Debian (x11-common).
extern const char *const kRgbFile;

// Lays the overrides of options over the saver's profile section, in place
// of any laid before; the program's string table must be registered (it
// names the section). On a screen smaller than a sprite frame (a daemon's
// preview can be) the flock has no room: there the count is 0 whatever was
// asked, and the screen shows the background only.
void ApplyProfileOverrides(const StartOptions &options, int screenWidth, int screenHeight);

// Whether the saver's profile asks for password protection, as the saver
// will read it; the program's string table must be registered.
bool SaverProtected();

}  // namespace shell
