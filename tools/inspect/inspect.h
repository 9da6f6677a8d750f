// The subcommands of solvane-inspect and what they share.
//
// A subcommand gets its own arguments (argv[0] is its name) and appends what
// it prints to `out`; main writes `out` only when the result is 0, so a
// failing command prints nothing on stdout.
#pragma once

#include <cstdint>
#include <string>

namespace inspect {

enum ExitCode { kOk = 0, kFailed = 1, kUsage = 2 };

typedef int (*CommandFn)(int argc, char **argv, std::string &out);

struct Command {
    const char *name;
    const char *usage;   // arguments after the name
    CommandFn run;
};

int SettingsCommand(int argc, char **argv, std::string &out);
int ScrambleCommand(int argc, char **argv, std::string &out);
int FlockCommand(int argc, char **argv, std::string &out);
int CoalesceCommand(int argc, char **argv, std::string &out);
int RenderCommand(int argc, char **argv, std::string &out);
int RenderDialogCommand(int argc, char **argv, std::string &out);

// Print "solvane-inspect: <message>" on stderr and return the exit code.
int Fail(const std::string &message);
int UsageError(const std::string &message);

// A whole decimal integer with an optional sign and nothing else around it.
// False for anything else, including values beyond +-10^18.
bool ParseInteger(const char *text, int64_t *value);

// The "--name value" options of a subcommand. An integer option keeps its
// default in `value` until given; a text option stays null until given.
struct IntegerOption {
    const char *name;
    bool required;
    int64_t min, max;
    int64_t value;
    bool seen;
};
struct TextOption {
    const char *name;
    const char *value;
};

// Takes argv[1..] as option pairs, each option at most once, integers whole
// and within their range. On an error it has already said why on stderr and
// returns the exit code; kOk otherwise. A missing text option is the
// caller's to refuse.
int ParseOptions(int argc, char **argv, IntegerOption *ints, size_t intCount,
                 TextOption *texts = nullptr, size_t textCount = 0);

}  // namespace inspect
