// RenderFrame of the real saver window on a headless screen, next to a
// floor that does the same work on plain buffers without any of the code
// it measures: for exactly the same sprite positions it fills each old
// rectangle with the background, composites each sprite from the real
// sheets through its mask (colours expanded through the saver's palette
// once, beforehand), and copies each sprite's union of old and new
// rectangle to a screen buffer. A second floor, one pass, does only what
// must be done in a buffer that is itself what the display shows: every
// pixel of the frame's merged rectangles computed once in a row of its own
// (background, then each sprite over it in order) and written once. The
// saver runs on a host whose display reads the canvas itself, as on X with
// shared memory; what the display does with the puts is not counted. The
// three run interleaved, frame by frame, in the same process: back to back,
// and paced at 10 ms as the saver runs, where memory is cold after every
// pause. Each is timed by the CPU time of the thread. Arguments: sprite
// count, screen width (1080 or 2160 high), paced (0 or 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include "animation/flock.h"
#include "animation/render.h"
#include "animation/sprites.h"
#include "animation/update_list.h"
#include "palette/palette_message.h"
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

// CPU time of this thread: on a machine shared with other work, time spent
// waiting for a core would count as the frame's otherwise.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock, duration>;
    static time_point now() {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec));
    }
};

constexpr int kRecordedFrames = 256;   // the flock is rewound to its start after these
constexpr UINT kSeed = 4711;

// The saver window made by CreateSaverWindow and shown, as "/s" makes it.
class RunningSaver {
public:
    RunningSaver(int width, int height, int sprites) {
        home.WriteFile(home.ProfilePath(), "[ScreenSaver.Solvane]\nSolvane=" + std::to_string(sprites) + "\n");
        platform::RegisterModuleResources(&kSolvaneResources);
        platform::headless::Configure(width, height);
        platform::headless::UseDisplayImages(true, false);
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
        platform::headless::UseDisplayImages(false);
        platform::testing::ClearTime();
    }
    bool ok = false;

private:
    testsupport::TempHome home;
};

// One sprite as a frame draws it.
struct DrawnSprite {
    RECT old, now;
    int16_t kind, frame;
};

// The sprites of a run of frames, in RenderFrame's order, and the merged
// rectangles RenderFrame copies to the screen (for the counters).
struct RecordedFrame {
    std::vector<DrawnSprite> sprites;
    std::vector<RECT> copied;
};

RECT SpriteRect(const Sprite &s) {
    const SpriteKind &k = SpriteKinds[s.kind];
    return RECT{s.x, s.y, int16_t(s.x + k.frameWidth), int16_t(s.y + k.frameHeight)};
}

// Steps a copy of the flock through the frames RenderFrame will make from
// the same start and the same random state.
std::vector<RecordedFrame> Record(const Sprite *start) {
    Sprite flock[MAX_SPRITE_COUNT];
    std::memcpy(flock, start, sizeof flock);
    crt::srand(kSeed);
    std::vector<RecordedFrame> frames(kRecordedFrames);
    UpdateNode *list = nullptr;
    for (RecordedFrame &f : frames) {
        f.sprites.resize(size_t(nSpriteCount));
        for (int i = 0; i < nSpriteCount; ++i) {
            f.sprites[size_t(i)].old = SpriteRect(flock[i]);
            AddUpdateRect(&list, &f.sprites[size_t(i)].old);
        }
        for (int i = 0; i < nSpriteCount; ++i) {
            Sprite &s = flock[i];
            const SpriteKind &k = SpriteKinds[s.kind];
            StepSprite(&s, &k);
            DrawnSprite &d = f.sprites[size_t(i)];
            d.now = SpriteRect(s);
            d.kind = s.kind;
            d.frame = s.frame;
            AddUpdateRect(&list, &d.now);
            if (++s.frame >= k.frameCount) s.frame = 0;
        }
        CoalesceUpdateList(&list);
        for (UpdateNode *n = list; n; n = n->next) f.copied.push_back(n->rect);
        ClearUpdateList(&list);
    }
    return frames;
}

// Four pixels at a time: GCC at -O2 leaves a plain loop scalar.
typedef uint32_t Lanes __attribute__((vector_size(16)));

// The least a frame can cost on 32-bit buffers of the screen's size.
class Floor {
public:
    Floor(int w, int h, COLORREF background)
        : w(w), h(h), background(PixelOf(background)), canvas(size_t(w) * h, this->background),
          screen(size_t(w) * h), shown(size_t(w) * h, this->background) {
        PALETTEENTRY entries[256] = {};
        GetPaletteEntries(hSaverPalette, 0, 256, entries);
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = uint32_t(entries[i].peRed) << 16 | uint32_t(entries[i].peGreen) << 8 | entries[i].peBlue;
        for (int k = 0; k < NUM_SPRITE_KINDS; ++k) sheets[k] = Expand(SpriteKinds[k], colours);
    }

    // One pass into the shown buffer: each pixel that a sprite left or
    // reached computed in a row of its own (background, then the sprites
    // over it in order) and written once. The merged rectangles do not
    // overlap; inside each, a row is cut into the spans the sprites' old
    // and new places cover.
    void OnePass(const RecordedFrame &f) {
        for (const RECT &r : f.copied) {
            near.clear();
            for (const DrawnSprite &s : f.sprites)
                if (Meets(s.old, r) || Meets(s.now, r)) near.push_back(&s);
            Rows(r, [&](int y, int l, int n) {
                spans.clear();
                for (const DrawnSprite *s : near)
                    for (const RECT *p : {&s->old, &s->now})
                        if (y >= p->top && y < p->bottom && p->left < l + n && p->right > l)
                            spans.emplace_back(std::max<int>(p->left, l), std::min<int>(p->right, l + n));
                std::sort(spans.begin(), spans.end());
                for (size_t i = 0; i < spans.size();) {
                    int from = spans[i].first, to = spans[i].second;
                    for (++i; i < spans.size() && spans[i].first <= to; ++i) to = std::max(to, spans[i].second);
                    line.assign(size_t(to - from), background);
                    for (const DrawnSprite *s : near) {
                        if (y < s->now.top || y >= s->now.bottom) continue;
                        int a = std::max<int>(from, s->now.left), b = std::min<int>(to, s->now.right);
                        if (a < b) CompositeRow(*s, y, a, b - a, &line[size_t(a - from)]);
                    }
                    std::memcpy(&shown[At(from, y)], line.data(), size_t(to - from) * 4);
                }
            });
        }
        benchmark::DoNotOptimize(shown.data());
    }

    void Frame(const RecordedFrame &f) {
        for (const DrawnSprite &s : f.sprites)
            Rows(s.old, [&](int y, int l, int n) {
                uint32_t *dst = &canvas[At(l, y)];
                Lanes v = Lanes{} + background;
                int i = 0;
                for (; i + 4 <= n; i += 4) std::memcpy(dst + i, &v, sizeof v);
                for (; i < n; ++i) dst[i] = background;
            });
        for (const DrawnSprite &s : f.sprites) Composite(s);
        for (const DrawnSprite &s : f.sprites) {
            RECT u{std::min(s.old.left, s.now.left), std::min(s.old.top, s.now.top),
                   std::max(s.old.right, s.now.right), std::max(s.old.bottom, s.now.bottom)};
            Rows(u, [&](int y, int l, int n) { std::memcpy(&screen[At(l, y)], &canvas[At(l, y)], size_t(n) * 4); });
        }
        benchmark::DoNotOptimize(screen.data());
    }

private:
    // A sheet as seen, top row first: the mask cells above the colour cells.
    struct Sheet {
        int width = 0, cellH = 0;
        std::vector<uint32_t> pixels;
    };

    static uint32_t PixelOf(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

    static Sheet Expand(const SpriteKind &k, const uint32_t *colours) {
        Sheet s;
        if (!k.lpHeader) return s;
        const auto *bits = reinterpret_cast<const uint8_t *>(k.lpHeader) + 40 + 4 * 256;
        int width = int(k.lpHeader->biWidth), height = int(k.lpHeader->biHeight);
        size_t rowBytes = (size_t(width) + 3) & ~size_t(3);
        s.width = width;
        s.cellH = k.frameHeight;
        s.pixels.resize(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                s.pixels[size_t(y) * width + x] = colours[bits[size_t(height - 1 - y) * rowBytes + x]];
        return s;
    }

    void Composite(const DrawnSprite &d) {
        Rows(d.now, [&](int y, int l, int n) { CompositeRow(d, y, l, n, &canvas[At(l, y)]); });
    }

    // n pixels of sprite d's row y from column l, through its mask, into dst.
    void CompositeRow(const DrawnSprite &d, int y, int l, int n, uint32_t *dst) const {
        const Sheet &s = sheets[d.kind];
        if (s.pixels.empty()) return;
        int cellX = (d.now.right - d.now.left) * d.frame;
        size_t at = size_t(y - d.now.top) * s.width + size_t(cellX + l - d.now.left);
        const uint32_t *mask = &s.pixels[at], *colour = &s.pixels[at + size_t(s.cellH) * s.width];
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            Lanes v, m, c;
            std::memcpy(&v, dst + i, sizeof v);
            std::memcpy(&m, mask + i, sizeof m);
            std::memcpy(&c, colour + i, sizeof c);
            v = (v & m) | c;
            std::memcpy(dst + i, &v, sizeof v);
        }
        for (; i < n; ++i) dst[i] = (dst[i] & mask[i]) | colour[i];
    }

    size_t At(int x, int y) const { return size_t(y) * w + x; }
    static bool Meets(const RECT &a, const RECT &b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }
    template <typename Fn>
    void Rows(const RECT &r, Fn fn) const {
        int l = std::max<int>(r.left, 0), t = std::max<int>(r.top, 0);
        int rt = std::min<int>(r.right, w), b = std::min<int>(r.bottom, h);
        for (int y = t; y < b && l < rt; ++y) fn(y, l, rt - l);
    }

    int w, h;
    uint32_t background;
    std::vector<uint32_t> canvas, screen;
    std::vector<uint32_t> shown, line;  // the one pass's buffer, and its row
    std::vector<const DrawnSprite *> near;
    std::vector<std::pair<int, int>> spans;
    Sheet sheets[NUM_SPRITE_KINDS];
};

void BM_RenderFrame(benchmark::State &state) {
    int sprites = int(state.range(0)), width = int(state.range(1)), height = width == 3840 ? 2160 : 1080;
    bool paced = state.range(2) != 0;
    RunningSaver saver(width, height, sprites);
    if (!saver.ok) {
        state.SkipWithError("the saver window could not be made");
        return;
    }
    Sprite start[MAX_SPRITE_COUNT];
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
    Floor floor(width, height, SaverSettings.backgroundColor);

    // Frame by frame: the real path, rewound to the recorded start every
    // kRecordedFrames, then the floor for the same frame. Paced, each of
    // the two starts on a 10 ms tick of its own.
    using Clock = std::chrono::steady_clock;
    constexpr auto kTick = std::chrono::milliseconds(10);
    auto tick = Clock::now();
    auto pause = [&] {
        if (!paced) return;
        tick += kTick;
        if (tick < Clock::now()) tick = Clock::now() + kTick;
        std::this_thread::sleep_until(tick);
    };
    // Past start-up first: whatever the platform does once a picture is in
    // use (caches, page layout) is not a frame's cost.
    for (int i = 0; i < kRecordedFrames; ++i) {
        if (i == 0) {
            std::memcpy(Flock, start, sizeof start);
            crt::srand(kSeed);
        }
        RenderFrame();
        platform::gdi::TakeScreenDamage();
        floor.Frame(frames[size_t(i)]);
        floor.OnePass(frames[size_t(i)]);
    }
    int64_t n = 0;
    ThreadClock::duration real{}, floorTime{}, onePassTime{};
    for (auto _ : state) {
        size_t i = size_t(n % kRecordedFrames);
        if (i == 0) {
            std::memcpy(Flock, start, sizeof start);
            crt::srand(kSeed);
        }
        pause();
        auto t0 = ThreadClock::now();
        RenderFrame();
        benchmark::DoNotOptimize(platform::gdi::TakeScreenDamage());
        auto t1 = ThreadClock::now();
        pause();
        auto t2 = ThreadClock::now();
        floor.Frame(frames[i]);
        auto t3 = ThreadClock::now();
        pause();
        auto t4 = ThreadClock::now();
        floor.OnePass(frames[i]);
        auto t5 = ThreadClock::now();
        real += t1 - t0;
        floorTime += t3 - t2;
        onePassTime += t5 - t4;
        ++n;
    }

    double realUs = std::chrono::duration<double, std::micro>(real).count() / double(n);
    double floorUs = std::chrono::duration<double, std::micro>(floorTime).count() / double(n);
    double onePassUs = std::chrono::duration<double, std::micro>(onePassTime).count() / double(n);
    state.counters["frame_us"] = realUs;
    state.counters["floor_us"] = floorUs;
    state.counters["ratio"] = realUs / floorUs;
    state.counters["one_pass_us"] = onePassUs;
    state.counters["ratio_one_pass"] = realUs / onePassUs;
    state.counters["rects/frame"] = double(copied) / kRecordedFrames;
    state.counters["copied_px/frame"] = copiedPixels / kRecordedFrames;
    char label[64];
    snprintf(label, sizeof label, "%.2fx the floor, %.2fx one pass%s", realUs / floorUs, realUs / onePassUs,
             paced ? ", paced at 10 ms" : "");
    state.SetLabel(label);
}
// Paced runs take 30 ms a frame: a fixed count keeps them short.
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"sprites", "width", "paced"})
    ->Args({8, 1920, 0})
    ->Args({50, 1920, 0})
    ->Args({8, 3840, 0})
    ->Args({50, 3840, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"sprites", "width", "paced"})
    ->Args({8, 1920, 1})
    ->Args({50, 1920, 1})
    ->Iterations(250)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
