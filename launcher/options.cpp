// The start-up's options. See options.h.
//
// Each option is written with one or two dashes ("-root" as xsecurelock
// passes it, "--root" as XScreenSaver's programs line has it), its value as
// the next word or after '='. A later option replaces an earlier one. Words
// that are not options are the command line of WinMain, joined by single
// blanks as before; so are single-dash words that name no option, since
// "-s" and "-c" are command lines of their own. A double-dash word that
// names no option is refused rather than passed on, where it would quietly
// open the configuration dialog.
#include "launcher/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/kernel/kernel.h"
#include "platform/kernel/profile_override.h"
#include "platform/kernel/resource_table.h"
#include "animation/sprites.h"
#include "settings/settings.h"
#include "shell/state.h"
#include "shell/winmain.h"

namespace shell {
namespace {

enum class Option { Root, WindowId, Count, Delay, Background, Scale, Help };

struct OptionName {
    const char *name;
    Option option;
    bool takesValue;
};

constexpr OptionName kOptions[] = {
    {"root", Option::Root, false},         {"window-id", Option::WindowId, true}, {"count", Option::Count, true},
    {"delay", Option::Delay, true},        {"background", Option::Background, true},
    {"scale", Option::Scale, true},        {"help", Option::Help, false},
};

constexpr int kMaxCount = MAX_SPRITE_COUNT;
constexpr long kMaxDelayUsec = 65535L * 1000;  // the longest timer interval, 65535 ms
constexpr int kMaxScale = 3;

const OptionName *FindOption(std::string_view name) {
    for (const OptionName &o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

// A whole decimal number, nothing before or after it.
bool ParseDecimal(const char *text, long max, long &value) {
    if (!text || *text < '0' || *text > '9') return false;
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno || *end || v > max) return false;
    value = v;
    return true;
}

std::string Quoted(const char *text) { return QuotedForMessage(text); }

bool RangeValue(const char *option, const char *text, long low, long high, long &value, std::string &why) {
    if (ParseDecimal(text, high, value) && value >= low) return true;
    why = std::string("--") + option + ": " + Quoted(text) + " is not a number from " + std::to_string(low) +
          " to " + std::to_string(high);
    return false;
}

// XScreenSaver's delay is the pause per frame in microseconds; ours is the
// timer interval in milliseconds, which cannot be 0.
unsigned IntervalOf(long usec) {
    long ms = (usec + 500) / 1000;
    return unsigned(ms < 1 ? 1 : ms);
}

bool TakeValue(Option option, const char *name, const char *value, StartOptions &o, bool &hasWindowId,
               std::string &why) {
    long v = 0;
    switch (option) {
    case Option::WindowId:
        if (!ParseWindowId(value, o.windowId)) {
            why = "--window-id: " + Quoted(value) + " is not a window id (decimal or 0x hexadecimal)";
            return false;
        }
        hasWindowId = true;
        return true;
    case Option::Count:
        if (!RangeValue(name, value, 0, kMaxCount, v, why)) return false;
        o.spriteCount = int(v);
        return true;
    case Option::Delay:
        if (!RangeValue(name, value, 0, kMaxDelayUsec, v, why)) return false;
        o.refreshInterval = IntervalOf(v);
        return true;
    case Option::Background: {
        uint32_t colour = 0;
        if (!ParseColour(value, kRgbFile, colour, why)) {
            why = "--background: " + why;
            return false;
        }
        o.background = colour;
        return true;
    }
    case Option::Scale:
        if (!RangeValue(name, value, 1, kMaxScale, v, why)) return false;
        o.scale = int(v);
        return true;
    case Option::Root:
    case Option::Help:
        break;
    }
    return false;
}

}  // namespace

namespace {

// The first kQuotedLength characters of text, with "..." when there were more.
std::string Excerpt(std::string_view text) {
    size_t end = 0, characters = 0;
    while (end < text.size() && characters < kQuotedLength) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        ++characters;
    }
    return std::string(text.substr(0, end)) + (end < text.size() ? "..." : "");
}

}  // namespace

std::string QuotedForMessage(std::string_view text) { return "\"" + Excerpt(text) + "\""; }

bool ParseWindowId(const char *text, unsigned long &id) {
    if (!text || !*text) return false;
    bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char *digits = hex ? text + 2 : text;
    for (const char *p = digits; *p; ++p)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(*p)) : (*p >= '0' && *p <= '9'))) return false;
    if (!*digits || std::strlen(digits) > (hex ? 8 : 10)) return false;
    unsigned long long v = std::strtoull(digits, nullptr, hex ? 16 : 10);
    if (v == 0 || v > 0xFFFFFFFFull) return false;  // X ids are 32-bit, and 0 is None
    id = static_cast<unsigned long>(v);
    return true;
}

StartAction ParseStartOptions(int argc, const char *const *argv, const char *environmentWindow,
                              StartOptions &options, std::string &why) {
    StartOptions o;
    bool root = false, hasWindowId = false;
    std::string rest;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        std::string_view word(arg);
        bool doubleDash = word.size() > 2 && word.substr(0, 2) == "--";
        bool dash = doubleDash || (word.size() > 1 && word[0] == '-');
        std::string_view body = dash ? word.substr(doubleDash ? 2 : 1) : std::string_view();
        size_t eq = body.find('=');
        const OptionName *opt = dash ? FindOption(body.substr(0, eq)) : nullptr;
        if (!opt) {
            if (doubleDash) {
                why = "unknown option " + Excerpt(word.substr(0, eq == std::string_view::npos ? word.size() : eq + 2));
                return StartAction::Refused;
            }
            if (!rest.empty()) rest += ' ';
            rest += arg;
            continue;
        }
        std::string inlineValue;
        const char *value = nullptr;
        if (eq != std::string_view::npos) {
            if (!opt->takesValue) {
                why = std::string("--") + opt->name + " takes no value";
                return StartAction::Refused;
            }
            inlineValue = std::string(body.substr(eq + 1));
            value = inlineValue.c_str();
        } else if (opt->takesValue) {
            if (i + 1 >= argc) {
                why = std::string("--") + opt->name + " needs a value";
                return StartAction::Refused;
            }
            value = argv[++i];
        }
        if (opt->option == Option::Help) return StartAction::Help;
        if (opt->option == Option::Root) {
            root = true;
            continue;
        }
        if (!TakeValue(opt->option, opt->name, value, o, hasWindowId, why)) return StartAction::Refused;
    }

    unsigned long environmentId = 0;
    bool fromEnvironment = environmentWindow && *environmentWindow;
    if (fromEnvironment && !ParseWindowId(environmentWindow, environmentId)) {
        why = "XSCREENSAVER_WINDOW: " + Quoted(environmentWindow) + " is not a window id";
        return StartAction::Refused;
    }
    if (root || hasWindowId) {
        // The daemon's way of saying "run the saver here": another command
        // line beside it contradicts it.
        if (!rest.empty() && !IsSaverCommandLine(rest.c_str())) {
            why = std::string(hasWindowId ? "--window-id" : "--root") + " runs the saver; " + Quoted(rest.c_str()) +
                  " cannot go with it";
            return StartAction::Refused;
        }
        o.foreign = true;
        if (!hasWindowId) o.windowId = environmentId;  // 0 without one: the root window
    } else if (fromEnvironment && (rest.empty() || IsSaverCommandLine(rest.c_str()))) {
        o.foreign = true;
        o.windowId = environmentId;
    }
    o.commandLine = o.foreign ? "/s" : rest;

    // The configuration dialog would show these values and write them on
    // OK; they are for one run of the saver only.
    if (!IsSaverCommandLine(o.commandLine.c_str()) && (o.spriteCount || o.refreshInterval || o.background)) {
        why = "--count, --delay and --background are for the saver only (with /s, --root or --window-id)";
        return StartAction::Refused;
    }
    options = o;
    return StartAction::Run;
}

const char *StartUsage() {
    return "Usage: solvane [OPTION]... [/s | /c]\n"
           "A flock of winged creatures over one background colour.\n"
           "\n"
           "  /s                   run the saver full screen\n"
           "  /c                   show the settings (so does any other command line)\n"
           "  --root, -root        run the saver in $XSCREENSAVER_WINDOW, or on the root window\n"
           "  --window-id ID       run the saver in window ID (decimal or 0x hexadecimal)\n"
           "  --count N            N creatures, 0 to 50, for this run\n"
           "  --delay USEC         USEC microseconds per frame, for this run\n"
           "  --background COLOR   #rrggbb or an X colour name, for this run\n"
           "  --scale N            draw every pixel N times as large, 1 to 3\n"
           "                       (else SOLVANE_SCALE, GDK_SCALE or the Xft.dpi resource)\n"
           "  --help               show this text\n"
           "\n"
           "Settings live in control.ini in ${XDG_CONFIG_HOME:-~/.config}/solvane/; the\n"
           "options above never change it. A wrong option or value exits with status 2.\n";
}

namespace {

// Whether a sprite frame fits on the screen: the largest frame of the
// sheets, as the flock will load them.
bool FrameFits(int screenWidth, int screenHeight) {
    int width = 0, height = 0;
    LoadSpriteKinds(platform::ProgramInstance());
    for (const SpriteKind &kind : SpriteKinds) {
        width = std::max<int>(width, kind.frameWidth);
        height = std::max<int>(height, kind.frameHeight);
    }
    ReleaseSpriteKinds();
    return screenWidth >= width && screenHeight >= height;
}

}  // namespace

void ApplyProfileOverrides(const StartOptions &options, int screenWidth, int screenHeight) {
    char section[SECTION_BUFFER_LEN];
    LoadString(platform::ProgramInstance(), IDS_SAVER_SECTION, section, SECTION_BUFFER_LEN);
    char text[NUMBER_TEXT_LEN];
    platform::ClearProfileOverrides();
    std::optional<int> count = options.spriteCount;
    if (!FrameFits(screenWidth, screenHeight)) count = 0;
    if (count) {
        wsprintf(text, "%d", int16_t(*count));
        platform::SetProfileOverride(section, SZ_SPRITE_COUNT_KEY, text);
    }
    if (options.refreshInterval) {
        wsprintf(text, "%u", UINT(*options.refreshInterval));
        platform::SetProfileOverride(section, SZ_REFRESH_SPEED_KEY, text);
    }
    if (options.background) {
        wsprintf(text, "0x%lx", DWORD(*options.background));
        platform::SetProfileOverride(section, SZ_BACKGROUND_COLOR_READ_KEY, text);
    }
}

bool SaverProtected() {
    char section[SECTION_BUFFER_LEN], key[PWPROTECTED_KEY_LEN], file[INI_FILE_LEN];
    LoadString(platform::ProgramInstance(), IDS_SAVER_SECTION, section, SECTION_BUFFER_LEN);
    LoadString(platform::ProgramInstance(), IDS_PWPROTECTED_KEY, key, PWPROTECTED_KEY_LEN);
    LoadString(platform::ProgramInstance(), IDS_INI_FILE, file, INI_FILE_LEN);
    return GetPrivateProfileInt(section, key, DEFAULT_PROTECTED, file) != 0;
}

}  // namespace shell
