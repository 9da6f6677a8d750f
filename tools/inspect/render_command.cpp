// solvane-inspect render: the saver itself on a headless screen of W x H,
// with the settings of "control.ini" and the clock at T: the window is made
// and shown, K timer ticks are rendered, and the screen as the display shows
// it is written as an RGB PNG.
#include <iterator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "animation/saver_proc.h"
#include "platform/backend/headless.h"
#include "platform/kernel/testing.h"
#include "platform/user/startup.h"
#include "platform/win16.h"
#include "settings/settings.h"
#include "shell/state.h"
#include "shell/winmain.h"
#include "tools/inspect/inspect.h"
#include "tools/inspect/picture.h"

namespace inspect {
namespace {

// Smallest screen whose flight-model divisors are all positive.
const int64_t kMinWidth = 70;
const int64_t kMinHeight = 174;
const int64_t kMaxFrames = 1000000;

// Runs the message loop until `ticks` saver frames were rendered, then
// until they were shown (the loop shows what was drawn whenever it runs out
// of messages). False if the loop ended first.
bool RunTicks(int64_t ticks) {
    MSG msg;
    int64_t seen = 0;
    UINT settle = 0;
    for (;;) {
        if (seen == ticks && !settle) settle = SetTimer(0, 0, 1, nullptr);
        if (!GetMessage(&msg, 0, 0, 0)) return false;
        if (msg.message == WM_TIMER && msg.hwnd == 0 && msg.wParam == settle) break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        if (msg.message == WM_TIMER && msg.hwnd == hwndSaver && msg.wParam == ID_SAVER_TIMER) ++seen;
    }
    KillTimer(0, settle);
    return true;
}

}  // namespace

int RenderCommand(int argc, char **argv, std::string &out) {
    IntegerOption options[] = {
        {"--t16", true, 0, 65535, 0, false},
        {"--width", true, kMinWidth, 32767, 0, false},
        {"--height", true, kMinHeight, 32767, 0, false},
        {"--frames", false, 0, kMaxFrames, 1, false},
    };
    TextOption texts[] = {{"--out", nullptr}};
    if (int rc = ParseOptions(argc, argv, options, std::size(options), texts, std::size(texts))) return rc;
    const char *outPath = texts[0].value;
    if (!outPath) return UsageError("--out is missing");
    int width = int(options[1].value), height = int(options[2].value);

    platform::headless::Configure(width, height);
    std::string why;
    if (!platform::StartPlatform(platform::backend::Headless(), &why)) return Fail(why);
    // As WinMain prepares the saver mode, with the clock that seeds the flock.
    LoadString(hMainInstance, IDS_SAVER_SECTION, szSectionBuffer, SECTION_BUFFER_LEN);
    platform::testing::SetTime(int32_t(options[0].value));

    bool ok = CreateSaverWindow(hMainInstance, 0) && RunTicks(options[3].value);
    if (!ok) why = "the saver window did not run";
    if (ok) ok = WritePng(outPath, TakeShown(0, 0, width, height), &why);
    platform::StopPlatform();
    if (!ok) return Fail(why);

    char line[120];
    snprintf(line, sizeof line, "%s: %d x %d, %lld frames\n", outPath, width, height, (long long)options[3].value);
    out += line;
    return kOk;
}

}  // namespace inspect
