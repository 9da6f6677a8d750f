// Fuzz target: the start-up's option parser and colour reader.
//
// An input is the words of a command line, one per line; a first line
// "XSCREENSAVER_WINDOW=..." gives that variable instead of a word. The
// parse must not fail in any way, must give the same answer twice, and
// what it accepts must keep its promises:
// - a refusal says why;
// - values lie in their ranges (count 0..50, interval 1..65535 ms, scale
//   0..3), and only a saver command line carries values for the profile;
// - a window of another program always runs the saver ("/s");
// - a colour given as #rrggbb reads back as those three bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/options.h"

namespace {

[[noreturn]] void Broken(const char *what) {
    std::fprintf(stderr, "options fuzz: %s\n", what);
    std::abort();
}

bool IsSaverLine(const std::string &line) {
    return line == "/s" || line == "/S" || line == "-s" || line == "-S" || line == "s" || line == "S";
}

bool Same(const shell::StartOptions &a, const shell::StartOptions &b) {
    return a.commandLine == b.commandLine && a.foreign == b.foreign && a.windowId == b.windowId &&
           a.scale == b.scale && a.spriteCount == b.spriteCount && a.refreshInterval == b.refreshInterval &&
           a.background == b.background;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void CheckColour(const std::string &word) {
    uint32_t colour = 0;
    std::string why;
    bool ok = shell::ParseColour(word.c_str(), shell::kRgbFile, colour, why);
    if (!ok && why.empty()) Broken("a colour refused without a reason");
    if (ok && colour > 0xFFFFFF) Broken("a colour with a top byte");
    if (ok && word.size() == 7 && word[0] == '#') {
        uint32_t expected = 0;
        for (int i = 0; i < 3; ++i)
            expected |= uint32_t(HexValue(word[1 + 2 * i]) * 16 + HexValue(word[2 + 2 * i])) << (8 * i);
        if (colour != expected) Broken("#rrggbb read back as another colour");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= text.size() && words.size() < 64) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::string env;
    bool hasEnv = !words.empty() && words[0].rfind("XSCREENSAVER_WINDOW=", 0) == 0;
    if (hasEnv) {
        env = words[0].substr(20);
        words.erase(words.begin());
    }
    // Words with a NUL end there, as a C string of argv would.
    std::vector<std::string> args{"solvane"};
    for (const std::string &w : words) args.push_back(w.c_str());
    std::vector<const char *> argv;
    for (const std::string &a : args) argv.push_back(a.c_str());

    shell::StartOptions first, second;
    std::string why1, why2;
    const char *environment = hasEnv ? env.c_str() : nullptr;
    shell::StartAction a1 = shell::ParseStartOptions(int(argv.size()), argv.data(), environment, first, why1);
    shell::StartAction a2 = shell::ParseStartOptions(int(argv.size()), argv.data(), environment, second, why2);
    if (a1 != a2 || why1 != why2 || (a1 == shell::StartAction::Run && !Same(first, second)))
        Broken("two parses of one command line differ");
    if (a1 == shell::StartAction::Refused && why1.empty()) Broken("a refusal without a reason");
    if (a1 == shell::StartAction::Run) {
        if (first.spriteCount && (*first.spriteCount < 0 || *first.spriteCount > 50)) Broken("count out of range");
        if (first.refreshInterval && (*first.refreshInterval < 1 || *first.refreshInterval > 65535))
            Broken("interval out of range");
        if (first.scale < 0 || first.scale > 3) Broken("scale out of range");
        if (first.foreign && first.commandLine != "/s") Broken("a foreign window without the saver");
        if ((first.spriteCount || first.refreshInterval || first.background) && !IsSaverLine(first.commandLine))
            Broken("values for the profile on a configuration command line");
    }
    for (size_t i = 1; i < args.size(); ++i)
        if (!args[i].empty() && (args[i][0] == '#' || args[i].size() < 24)) CheckColour(args[i]);
    return 0;
}
