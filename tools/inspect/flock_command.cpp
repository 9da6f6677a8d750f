// solvane-inspect flock: the flock as the saver sets it up for a client
// area, after its warm-up and K further rounds of StepSprite.
//
// Only StepSprite runs in the extra rounds: the wing frames, which the frame
// composer advances while drawing, stay as set up.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "animation/flock.h"
#include "animation/sprites.h"
#include "platform/kernel/testing.h"
#include "shell/state.h"
#include "tools/inspect/inspect.h"

namespace inspect {
namespace {

// Smallest client area whose set-up and re-entry divisors are all positive.
const int64_t kMinWidth = 70;
const int64_t kMinHeight = 174;

}  // namespace

int FlockCommand(int argc, char **argv, std::string &out) {
    IntegerOption options[] = {
        {"--t16", true, 0, 65535, 0, false},
        {"--width", true, kMinWidth, 32767, 0, false},
        {"--height", true, kMinHeight, 32767, 0, false},
        {"--count", true, 0, MAX_SPRITE_COUNT, 0, false},
        {"--steps", false, 0, INT32_MAX, 0, false},
    };
    if (int rc = ParseOptions(argc, argv, options, std::size(options))) return rc;

    // As the saver window does it: geometry and count first, then InitFlock,
    // which takes its seed from the clock.
    platform::testing::SetTime(int32_t(options[0].value));
    cxClient = int16_t(options[1].value);
    cyClient = int16_t(options[2].value);
    nSpriteCount = int16_t(options[3].value);
    InitFlock(hMainInstance);

    for (int64_t k = 0; k < options[4].value; ++k)
        for (int16_t i = 0; i < nSpriteCount; ++i) StepSprite(&Flock[i], &SpriteKinds[Flock[i].kind]);

    out += "[";
    for (int16_t i = 0; i < nSpriteCount; ++i) {
        const Sprite &s = Flock[i];
        char line[200];
        snprintf(line, sizeof line,
                 "%s\n{\"x\": %d, \"y\": %d, \"dx\": %d, \"dy\": %d, \"amplitude\": %d, \"base_y\": %d, "
                 "\"kind\": %d, \"frame\": %d}",
                 i ? "," : "", s.x, s.y, s.dx, s.dy, s.amplitude, s.baseY, s.kind, s.frame);
        out += line;
    }
    out += nSpriteCount ? "\n]\n" : "]\n";
    ReleaseSpriteKinds();
    return kOk;
}

}  // namespace inspect
