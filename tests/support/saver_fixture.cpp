/*
 * Runs the saver on the headless display and builds a second picture, without the program's
 * drawing code, to hold against what the screen shows. StartScreen comes first: it sets the size
 * that Shown and Expected use and the instance that StartSaver passes on. The run helpers dispatch
 * messages and note the end of the loop in quit and exitCode. Expected reads the live Flock and
 * the sheets' bytes, so it matches Shown only while no further frame has been drawn between the
 * two calls.
 */
#include "tests/support/saver_fixture.h"

#include <cstring>
#include <cstdio>

#include "animation/flock.h"
#include "animation/saver_proc.h"
#include "animation/sprites.h"
#include "platform/backend/headless.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/resource_table.h"
#include "platform/kernel/testing.h"
#include "platform/user/startup.h"
#include "resources/resources.h"
#include "settings/settings.h"
#include "shell/input_watch.h"
#include "shell/state.h"
#include "shell/winmain.h"
#include "tests/support/headless_platform.h"

namespace testsupport {
namespace {

// A packed DIB of the program's resources, by name, straight from the table
// the build links in (not through the kernel under test).
const uint8_t *SheetBytes(const char *name) {
    for (size_t i = 0; i < kSolvaneResources.entryCount; ++i) {
        const platform::ResourceEntry &e = kSolvaneResources.entries[i];
        // Entries may have no name, so that is tested before strcmp, which needs a string. The
        // comparison is case-sensitive.
        if (e.type == 2 && e.name && !strcmp(e.name, name)) return e.data;
    }
    return nullptr;
}

// Sheet geometry: 138 x 200, 8 bits, 256 colours, rows bottom-up, 140 bytes each.
constexpr int kCellW = 69, kCellH = 100, kRowBytes = 140;
// The pixels follow a 40-byte header and 256 palette entries of 4 bytes, so they begin at byte
// 1064.
constexpr int kPixelsAt = 40 + 256 * 4;

}  // namespace

LiveCounts CurrentLiveCounts() {
    return LiveCounts{platform::gdi::LiveObjects(), platform::gdi::LiveDCs(), platform::testing::LiveGlobalBlocks(),
                      platform::testing::LiveLocalBlocks(), platform::testing::LiveProcInstances()};
}

// GoogleTest finds this through the namespace of LiveCounts and prints the named counts when a
// comparison fails, instead of raw bytes.
void PrintTo(const LiveCounts &c, std::ostream *os) {
    *os << "{objects " << c.objects << ", DCs " << c.dcs << ", global blocks " << c.globals << ", local blocks "
        << c.locals << ", procedure instances " << c.procInstances << "}";
}

void SaverFixture::TearDown() {
    platform::StopPlatform();
    platform::testing::FailAllocationOfSize(0);
    platform::testing::FailNthAllocation(0);
    platform::testing::ShowAllResources();
    platform::testing::ClearTime();
}

void SaverFixture::StartScreen(int w, int h, const platform::backend::HostChoices &choices) {
    width = w;
    height = h;
    platform::RegisterModuleResources(&kSolvaneResources);
    platform::headless::Configure(w, h);
    std::string why;
    // A failed ASSERT leaves only this function: the steps below, which need a running platform,
    // are skipped, but the caller goes on.
    ASSERT_TRUE(platform::StartPlatform(platform::backend::Headless(), choices, &why)) << why;
    hMainInstance = platform::ProgramInstance();
    LoadString(hMainInstance, IDS_SAVER_SECTION, szSectionBuffer, SECTION_BUFFER_LEN);
    // One test may start the screen several times, so what the last run left is cleared. An
    // exitCode of -1 keeps "not ended yet" apart from a normal exit with 0.
    hwndSaver = 0;
    shell::testing::ResetInputWatch();
    quit = false;
    exitCode = -1;
}

void SaverFixture::WriteSettings(const std::string &lines) {
    // The file is written whole, so a further section has to be appended after this call.
    home.WriteFile(home.ProfilePath(), "[ScreenSaver.Solvane]\n" + lines + "\n");
}

HWND SaverFixture::StartSaver() {
    if (!CreateSaverWindow(hMainInstance, 0)) return 0;
    RunFor(1);
    return hwndSaver;
}

bool SaverFixture::RunFrames(int frames) {
    MSG msg;
    int seen = 0;
    while (seen < frames) {
        // GetMessage returns 0 for WM_QUIT, whose wParam carries the exit code.
        if (!GetMessage(&msg, 0, 0, 0)) {
            quit = true;
            exitCode = msg.wParam;
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        // Counted after the dispatch, so the tick's drawing is done; ticks of other timers do not
        // count.
        if (msg.message == WM_TIMER && msg.hwnd == hwndSaver && msg.wParam == ID_SAVER_TIMER) ++seen;
    }
    // The loop shows what was drawn when it next finds nothing to do.
    return !RunFor(1);
}

int SaverFixture::RunUntilQuit() {
    exitCode = RunMessageLoop();
    quit = true;
    return exitCode;
}

bool SaverFixture::RunFor(uint32_t ms) {
    // quit is set here but not cleared, so after WM_QUIT later calls keep returning true until
    // StartScreen resets it.
    if (RunMessageLoopFor(ms, &exitCode)) quit = true;
    return quit;
}

std::vector<uint32_t> SaverFixture::Shown() const {
    std::vector<uint32_t> out(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out[size_t(y) * width + x] = platform::headless::ShownPixel(x, y);
    return out;
}

std::vector<uint32_t> SaverFixture::Expected(uint32_t background) const {
    std::vector<uint32_t> out(size_t(width) * height, background);
    const uint8_t *reference = SheetBytes("DEFAULT");
    // Indexes of every sprite sheet are looked up in the colour table of DEFAULT, not in the
    // sheet's own.
    auto colour = [&](uint8_t index) {
        const uint8_t *q = reference + 40 + 4 * index;  // blue, green, red, reserved
        return uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
    };
    for (int i = 0; i < nSpriteCount; ++i) {
        const Sprite &s = Flock[i];
        // Kind 3 gives "B3"; one digit is all that fits, so kinds must stay within 0..9.
        char name[4] = {'B', char('0' + s.kind), 0};
        const uint8_t *pixels = SheetBytes(name) + kPixelsAt;
        // The frame advances after drawing: the one shown is the one before.
        int frame = (s.frame + SPRITE_FRAMES - 1) % SPRITE_FRAMES;
        for (int dy = 0; dy < kCellH; ++dy) {
            int y = s.y + dy;
            if (y < 0 || y >= height) continue;
            // Bottom-up rows: the picture's top row is the last one stored.
            const uint8_t *maskRow = pixels + (2 * kCellH - 1 - dy) * kRowBytes + frame * kCellW;
            // Colours lie in the lower half of the sheet, which is stored first: for dy 0 the mask
            // is stored row 199 and the colour row 99.
            const uint8_t *colourRow = pixels + (kCellH - 1 - dy) * kRowBytes + frame * kCellW;
            for (int dx = 0; dx < kCellW; ++dx) {
                int x = s.x + dx;
                if (x < 0 || x >= width) continue;
                uint32_t &p = out[size_t(y) * width + x];
                // A white mask pixel with a black colour keeps what is beneath; a black mask pixel
                // lets the colour replace it.
                p = (p & colour(maskRow[dx])) | colour(colourRow[dx]);
            }
        }
    }
    return out;
}

std::string FirstDifference(const std::vector<uint32_t> &got, const std::vector<uint32_t> &want, int width) {
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < got.size() && i < want.size(); ++i)
        if (got[i] != want[i] && differing++ == 0) first = i;
    // Pictures of different lengths are not equal even when their common part matches.
    if (!differing && got.size() == want.size()) return "";
    char text[160];
    // The index is turned back into a point: at width 320, index 650 is (10, 2).
    snprintf(text, sizeof text, "%zu pixels differ; first at (%zu, %zu): shown %06x, expected %06x", differing,
             first % size_t(width), first / size_t(width), got[first], want[first]);
    return text;
}

}  // namespace testsupport
