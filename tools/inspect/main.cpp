// solvane-inspect: runs the saver's settings, password, flock and update
// list rules without opening a window.
//
//   solvane-inspect <command> [arguments]
//
// Exit codes: 0 done, 1 the input was refused, 2 the command line is wrong.
#include <cstdio>
#include <cstring>
#include <vector>
#include <string>

#include "platform/kernel/resource_table.h"
#include "resources/resources.h"
#include "shell/state.h"
#include "tools/inspect/inspect.h"

namespace inspect {
namespace {

// Each entry is one function; a new subcommand is one more line here.
const Command kCommands[] = {
    {"settings", "", SettingsCommand},
    {"scramble", "TEXT", ScrambleCommand},
    {"flock", "--t16 T --width W --height H --count N [--steps K]", FlockCommand},
    {"coalesce", "< rectangles (\"left top right bottom\" per line)", CoalesceCommand},
    {"render", "--t16 T --width W --height H [--frames K] --out FILE.png", RenderCommand},
    {"render-dialog",
     "NAME [--crop dialog|screen] [--width W --height H] --out FILE.png\n"
     "      NAME: prompt, notice, config, config-f1, password, password-stored, password-wrong, chooser, help",
     RenderDialogCommand},
};

// Goes to stdout for --help and to stderr from UsageError, so a wrong command line leaves stdout
// empty. The blank before the usage text is printed only when there is one, which keeps "settings"
// free of a trailing space.
void PrintUsage(FILE *to) {
    fprintf(to, "usage:\n");
    for (const Command &c : kCommands) fprintf(to, "  solvane-inspect %s%s%s\n", c.name, *c.usage ? " " : "", c.usage);
}

}  // namespace

// Returns the code instead of exiting, so a command can write "return Fail(why)" and its locals
// are still destroyed; RenderDialogCommand relies on that to remove its scene folder.
int Fail(const std::string &message) {
    fprintf(stderr, "solvane-inspect: %s\n", message.c_str());
    return kFailed;
}

int UsageError(const std::string &message) {
    fprintf(stderr, "solvane-inspect: %s\n", message.c_str());
    PrintUsage(stderr);
    return kUsage;
}

// Stores through value only on success, so a refused text leaves the caller's number as it was. A
// sign without digits and the empty text are both refused.
bool ParseInteger(const char *text, int64_t *value) {
    const char *p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p == '\0') return false;
    int64_t v = 0;
    for (int digits = 0; *p; ++p, ++digits) {
        // The nineteenth digit is refused before it is added, so v stays at or below
        // 999999999999999999 and neither the multiplication nor the negation can overflow. Leading
        // zeros count as digits too.
        if (*p < '0' || *p > '9' || digits == 18) return false;
        v = v * 10 + (*p - '0');
    }
    *value = negative ? -v : v;
    return true;
}

// Works in two passes: the first matches names and stores values, the second checks the integer
// options for presence and range. A malformed pair is therefore reported before a missing option.
int ParseOptions(int argc, char **argv, IntegerOption *ints, size_t intCount, TextOption *texts, size_t textCount) {
    std::vector<bool> textSeen(textCount);
    for (int a = 1; a < argc; a += 2) {
        const char *name = argv[a];
        IntegerOption *o = nullptr;
        for (size_t i = 0; i < intCount; ++i)
            if (!strcmp(name, ints[i].name)) o = &ints[i];
        // The value textCount means that no text option matched; the search is skipped when an
        // integer option already did.
        size_t t = textCount;
        for (size_t i = 0; !o && i < textCount; ++i)
            if (!strcmp(name, texts[i].name)) t = i;
        if (!o && t == textCount) return UsageError(std::string("unknown option \"") + name + "\"");
        if ((o && o->seen) || (!o && textSeen[t])) return UsageError(std::string(name) + " given twice");
        if (a + 1 >= argc) return UsageError(std::string(name) + (o ? " needs a number" : " needs a value"));
        if (!o) {
            texts[t].value = argv[a + 1];
            textSeen[t] = true;
            continue;
        }
        if (!ParseInteger(argv[a + 1], &o->value))
            return UsageError(std::string(name) + ": \"" + argv[a + 1] + "\" is not an integer");
        o->seen = true;
    }
    for (size_t i = 0; i < intCount; ++i) {
        const IntegerOption &o = ints[i];
        if (o.required && !o.seen) return UsageError(std::string(o.name) + " is missing");
        // Only a given value is checked, so a default may lie outside the range: render-dialog
        // keeps width 0 for the scene's own size although its minimum is 320. A value out of range
        // returns kFailed, whereas the other errors here return kUsage.
        if (o.seen && (o.value < o.min || o.value > o.max))
            return Fail(std::string(o.name) + " must be " + std::to_string(o.min) + ".." + std::to_string(o.max));
    }
    return kOk;
}

}  // namespace inspect

int main(int argc, char **argv) {
    using namespace inspect;
    if (argc < 2) return UsageError("no command given");
    if (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h")) {
        PrintUsage(stdout);
        return kOk;
    }

    // The program's start-up: its resources and its instance, as WinMain sees them.
    platform::RegisterModuleResources(&kSolvaneResources);
    hMainInstance = platform::ProgramInstance();

    for (const Command &c : kCommands) {
        if (strcmp(argv[1], c.name) != 0) continue;
        std::string out;
        // Shifting by one makes the command's name its argv[0], so option parsing can start at
        // index 1.
        int rc = c.run(argc - 1, argv + 1, out);
        if (rc == kOk) fwrite(out.data(), 1, out.size(), stdout);
        return rc;
    }
    return UsageError(std::string("unknown command \"") + argv[1] + "\"");
}
