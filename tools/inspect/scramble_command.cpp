// solvane-inspect scramble TEXT: the stored form of a password, in hex.
#include <cstdio>
#include <cstring>

#include "password/scramble.h"
#include "platform/kernel/cp1252.h"
#include "tools/inspect/inspect.h"

namespace inspect {

// Turns a UTF-8 argument into Windows-1252 bytes, scrambles them in place in a fixed buffer and
// prints each resulting byte as two lower-case hex digits, with a newline at the end.
int ScrambleCommand(int argc, char **argv, std::string &out) {
    if (argc != 2) return UsageError("scramble takes one TEXT");

    std::string ansi, error;
    if (!platform::Utf8To1252Exactly(argv[1], &ansi, &error)) return Fail(error);
    if (ansi.size() > PASSWORD_LEN - 1)
        return Fail("a password has at most " + std::to_string(PASSWORD_LEN - 1) + " characters");

    // Zero-filled and one byte longer than the longest text let through above, so the copied text
    // stays terminated.
    char szPassword[PASSWORD_LEN] = {0};
    memcpy(szPassword, ansi.data(), ansi.size());
    ScramblePassword(szPassword);

    for (size_t i = 0; szPassword[i] != '\0'; ++i) {
        char hex[3];
        snprintf(hex, sizeof hex, "%02x", unsigned(uint8_t(szPassword[i])));
        out += hex;
    }
    out += '\n';
    return kOk;
}

}  // namespace inspect
