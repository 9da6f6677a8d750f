// RenderFrame of the real saver window on a headless screen, next to its
// floor: for exactly the same sprite positions, a memset of each old
// rectangle, a memcpy of each new one and a memcpy of the merged rectangles
// to a screen buffer. The ratio says how far the GDI path is from plain
// memory traffic. Arguments: sprite count, screen width (1080 or 2160 high).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "animation/flock.h"
#include "animation/render.h"
#include "animation/sprites.h"
#include "animation/update_list.h"
#include "platform/backend/headless.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/resource_table.h"
#include "platform/kernel/testing.h"
#include "platform/user/startup.h"
#include "platform/win16.h"
#include "resources/resources.h"
#include "settings/settings.h"
#include "shell/state.h"
#include "shell/winmain.h"
#include "tests/support/temp_home.h"

namespace {

constexpr int kRecordedFrames = 256;   // the flock is rewound to its start after these
constexpr UINT kSeed = 4711;
constexpr int kCellW = 69, kCellH = 100;

// The saver window made by CreateSaverWindow and shown, as "/s" makes it.
class RunningSaver {
public:
    RunningSaver(int width, int height, int sprites) {
        home.WriteFile(home.ProfilePath(), "[ScreenSaver.Solvane]\nSolvane=" + std::to_string(sprites) + "\n");
        platform::RegisterModuleResources(&kSolvaneResources);
        platform::headless::Configure(width, height);
        std::string why;
        ok = platform::StartPlatform(platform::backend::Headless(), &why);
        if (!ok) return;
        hMainInstance = platform::ProgramInstance();
        LoadString(hMainInstance, IDS_SAVER_SECTION, szSectionBuffer, SECTION_BUFFER_LEN);
        platform::testing::SetTime(1234);
        ok = CreateSaverWindow(hMainInstance, 0);
        MSG msg;
        while (ok && PeekMessage(&msg, 0, 0, 0, PM_REMOVE) && msg.message != WM_TIMER) DispatchMessage(&msg);
        platform::gdi::TakeScreenDamage();
    }
    ~RunningSaver() {
        platform::StopPlatform();
        platform::testing::ClearTime();
    }
    bool ok = false;

private:
    testsupport::TempHome home;
};

// The rectangles of a run of frames: erased, drawn, and merged for the screen.
struct RecordedFrame {
    std::vector<RECT> erased, drawn, copied;
};

RECT SpriteRect(const Sprite &s) {
    const SpriteKind &k = SpriteKinds[s.kind];
    return RECT{s.x, s.y, int16_t(s.x + k.frameWidth), int16_t(s.y + k.frameHeight)};
}

// Steps a copy of the flock through the frames RenderFrame will make from
// the same start and the same random state, in RenderFrame's order.
std::vector<RecordedFrame> Record(const Sprite *start) {
    Sprite flock[MAX_SPRITES];
    std::memcpy(flock, start, sizeof flock);
    crt::srand(kSeed);
    std::vector<RecordedFrame> frames(kRecordedFrames);
    UpdateNode *list = nullptr;
    for (RecordedFrame &f : frames) {
        for (int i = 0; i < nSpriteCount; ++i) {
            f.erased.push_back(SpriteRect(flock[i]));
            AddUpdateRect(&list, &f.erased.back());
        }
        for (int i = 0; i < nSpriteCount; ++i) {
            StepSprite(&flock[i], &SpriteKinds[flock[i].kind]);
            f.drawn.push_back(SpriteRect(flock[i]));
            AddUpdateRect(&list, &f.drawn.back());
        }
        CoalesceUpdateList(&list);
        for (UpdateNode *n = list; n; n = n->next) f.copied.push_back(n->rect);
        ClearUpdateList(&list);
    }
    return frames;
}

// Plain memory traffic for the same rectangles, on buffers of the screen's size.
class Floor {
public:
    Floor(int w, int h) : w(w), h(h), canvas(size_t(w) * h), screen(size_t(w) * h), sprite(kCellW * kCellH, 0x00C08040) {}

    void Frame(const RecordedFrame &f) {
        for (const RECT &r : f.erased) Rows(r, [&](int y, int l, int n) { std::memset(&canvas[At(l, y)], 0x40, n * 4); });
        for (const RECT &r : f.drawn)
            Rows(r, [&](int y, int l, int n) {
                std::memcpy(&canvas[At(l, y)], &sprite[size_t(y - r.top) * kCellW + (l - r.left)], n * 4);
            });
        for (const RECT &r : f.copied)
            Rows(r, [&](int y, int l, int n) { std::memcpy(&screen[At(l, y)], &canvas[At(l, y)], n * 4); });
        benchmark::DoNotOptimize(screen.data());
    }

private:
    size_t At(int x, int y) const { return size_t(y) * w + x; }
    template <typename Fn>
    void Rows(const RECT &r, Fn fn) const {
        int l = std::max<int>(r.left, 0), t = std::max<int>(r.top, 0);
        int rt = std::min<int>(r.right, w), b = std::min<int>(r.bottom, h);
        for (int y = t; y < b && l < rt; ++y) fn(y, l, rt - l);
    }

    int w, h;
    std::vector<uint32_t> canvas, screen, sprite;
};

void BM_RenderFrame(benchmark::State &state) {
    int sprites = int(state.range(0)), width = int(state.range(1)), height = width == 3840 ? 2160 : 1080;
    RunningSaver saver(width, height, sprites);
    if (!saver.ok) {
        state.SkipWithError("the saver window could not be made");
        return;
    }
    Sprite start[MAX_SPRITES];
    std::memcpy(start, Flock, sizeof start);
    std::vector<RecordedFrame> frames = Record(start);
    size_t copied = 0;
    double copiedPixels = 0;
    for (const RecordedFrame &f : frames)
        for (const RECT &r : f.copied) {
            ++copied;
            copiedPixels += double(std::max(0, std::min<int>(r.right, width) - std::max<int>(r.left, 0))) *
                            std::max(0, std::min<int>(r.bottom, height) - std::max<int>(r.top, 0));
        }

    // The real path, rewound to the recorded start every kRecordedFrames.
    using Clock = std::chrono::steady_clock;
    int64_t n = 0;
    Clock::duration real{};
    for (auto _ : state) {
        if (n % kRecordedFrames == 0) {
            std::memcpy(Flock, start, sizeof start);
            crt::srand(kSeed);
        }
        auto t0 = Clock::now();
        RenderFrame();
        benchmark::DoNotOptimize(platform::gdi::TakeScreenDamage());
        real += Clock::now() - t0;
        ++n;
    }

    Floor floor(width, height);
    auto t0 = Clock::now();
    for (int64_t i = 0; i < n; ++i) floor.Frame(frames[size_t(i % kRecordedFrames)]);
    Clock::duration floorTime = Clock::now() - t0;

    double realUs = std::chrono::duration<double, std::micro>(real).count() / double(n);
    double floorUs = std::chrono::duration<double, std::micro>(floorTime).count() / double(n);
    state.counters["frame_us"] = realUs;
    state.counters["floor_us"] = floorUs;
    state.counters["ratio"] = realUs / floorUs;
    state.counters["rects/frame"] = double(copied) / kRecordedFrames;
    state.counters["copied_px/frame"] = copiedPixels / kRecordedFrames;
    char label[64];
    snprintf(label, sizeof label, "%.1fx the floor", realUs / floorUs);
    state.SetLabel(label);
}
BENCHMARK(BM_RenderFrame)->Args({8, 1920})->Args({50, 1920})->Args({8, 3840})->Args({50, 3840})->Unit(benchmark::kMicrosecond);

}  // namespace
