// Where a frame's time goes inside GDI: the five calls a sprite costs, one
// by one, on the real sprite sheet, and a frame built from them next to the
// floor (plain memset/memcpy of the same rectangles on raw buffers).
//
// Copies between memory bitmaps are deferred and folded into what follows
// (platform/gdi/deferred.h), so a call timed alone says little: the single
// calls run with deferral off, as each would cost drawn at once, and the
// sprite and frame benchmarks run both ways (argument "deferred").
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "animation/update_list.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/resource_table.h"
#include "platform/win16.h"
#include "resources/resources.h"

namespace {

constexpr int16_t kCellW = 69, kCellH = 100;

// The saver's drawing resources, made as its window procedure makes them.
struct Scene {
    struct Deferral {
        explicit Deferral(bool on) { platform::gdi::SetDeferredDrawing(on); }
        ~Deferral() { platform::gdi::SetDeferredDrawing(true); }
    } deferral;
    HDC screen = 0, canvas = 0, work = 0;
    HBITMAP canvasBitmap = 0, workBitmap = 0, canvasOld = 0, workOld = 0;
    HBRUSH background = 0;
    HPALETTE palette = 0;
    HGLOBAL sheet = 0;
    const void *bits = nullptr;
    std::vector<uint8_t> headerBlock = std::vector<uint8_t>(552);
    int w = 0, h = 0;

    Scene(int width, int height, bool deferred = false) : deferral(deferred), w(width), h(height) {
        platform::RegisterModuleResources(&kSolvaneResources);
        HINSTANCE inst = platform::ProgramInstance();
        platform::gdi::InitScreen(w, h);
        RECT all{0, 0, int16_t(w), int16_t(h)};
        screen = platform::gdi::CreateScreenDC(0, 0, &all, 1);
        background = CreateSolidBrush(RGB(0, 0, 64));
        canvas = CreateCompatibleDC(screen);
        canvasBitmap = CreateCompatibleBitmap(screen, int16_t(w), int16_t(h));
        canvasOld = SelectObject(canvas, canvasBitmap);
        FillRect(canvas, &all, background);
        work = CreateCompatibleDC(screen);
        workBitmap = CreateCompatibleBitmap(screen, 138, 200);
        workOld = SelectObject(work, workBitmap);

        sheet = LoadResource(inst, FindResource(inst, "B0", RT_BITMAP));
        const auto *dib = static_cast<const uint8_t *>(LockResource(sheet));
        bits = dib + 40 + 256 * 4;
        std::memcpy(headerBlock.data(), dib, 40);
        for (WORD i = 0; i < 256; ++i) std::memcpy(headerBlock.data() + 40 + 2 * i, &i, 2);
        std::vector<uint8_t> lp(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
        auto *log = reinterpret_cast<LOGPALETTE *>(lp.data());
        log->palVersion = 0x300;
        log->palNumEntries = 256;
        for (int i = 0; i < 256; ++i) {
            const uint8_t *q = dib + 40 + 4 * i;
            log->palPalEntry[i] = PALETTEENTRY{q[2], q[1], q[0], 0};
        }
        palette = CreatePalette(log);
        for (HDC dc : {screen, canvas, work}) {
            SelectPalette(dc, palette, FALSE);
            RealizePalette(dc);
        }
        platform::gdi::TakeScreenDamage();
    }

    ~Scene() {
        for (HDC dc : {screen, canvas, work}) SelectPalette(dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
        SelectObject(canvas, canvasOld);
        SelectObject(work, workOld);
        DeleteDC(canvas);
        DeleteDC(work);
        DeleteDC(screen);
        for (HGDIOBJ o : {HGDIOBJ(canvasBitmap), HGDIOBJ(workBitmap), HGDIOBJ(background), HGDIOBJ(palette)})
            DeleteObject(o);
        FreeResource(sheet);
        platform::gdi::ShutdownScreen();
    }

    const BITMAPINFO *Header() const { return reinterpret_cast<const BITMAPINFO *>(headerBlock.data()); }

    // The four calls that draw one sprite at (x, y) with animation frame f.
    void Draw(int16_t x, int16_t y, int f) {
        BitBlt(work, 0, 0, kCellW, kCellH, canvas, x, y, SRCCOPY);
        StretchDIBits(work, 0, 0, kCellW, kCellH, int16_t(kCellW * f), kCellH, kCellW, kCellH, bits, Header(),
                      DIB_PAL_COLORS, SRCAND);
        StretchDIBits(work, 0, 0, kCellW, kCellH, int16_t(kCellW * f), 0, kCellW, kCellH, bits, Header(),
                      DIB_PAL_COLORS, SRCPAINT);
        BitBlt(canvas, x, y, kCellW, kCellH, work, 0, 0, SRCCOPY);
    }
};

// A place on the canvas that moves a little each time, as sprites do.
struct Walker {
    int i = 0;
    int16_t X(int width) { return int16_t((i * 3) % (width - kCellW)); }
    int16_t Y(int height) { return int16_t((i * 7) % (height - kCellH)); }
};

void BM_FillRect(benchmark::State &state) {
    Scene s(1920, 1080);
    Walker p;
    for (auto _ : state) {
        RECT r{p.X(s.w), p.Y(s.h), int16_t(p.X(s.w) + kCellW), int16_t(p.Y(s.h) + kCellH)};
        FillRect(s.canvas, &r, s.background);
        ++p.i;
    }
}
BENCHMARK(BM_FillRect);

void BM_BitBltCanvasToWork(benchmark::State &state) {
    Scene s(1920, 1080);
    Walker p;
    for (auto _ : state) {
        BitBlt(s.work, 0, 0, kCellW, kCellH, s.canvas, p.X(s.w), p.Y(s.h), SRCCOPY);
        ++p.i;
    }
}
BENCHMARK(BM_BitBltCanvasToWork);

void BM_StretchDIBitsMaskAnd(benchmark::State &state) {
    Scene s(1920, 1080);
    int f = 0;
    for (auto _ : state) {
        StretchDIBits(s.work, 0, 0, kCellW, kCellH, int16_t(kCellW * f), kCellH, kCellW, kCellH, s.bits,
                      s.Header(), DIB_PAL_COLORS, SRCAND);
        f ^= 1;
    }
}
BENCHMARK(BM_StretchDIBitsMaskAnd);

void BM_StretchDIBitsColourPaint(benchmark::State &state) {
    Scene s(1920, 1080);
    int f = 0;
    for (auto _ : state) {
        StretchDIBits(s.work, 0, 0, kCellW, kCellH, int16_t(kCellW * f), 0, kCellW, kCellH, s.bits, s.Header(),
                      DIB_PAL_COLORS, SRCPAINT);
        f ^= 1;
    }
}
BENCHMARK(BM_StretchDIBitsColourPaint);

void BM_BitBltWorkToCanvas(benchmark::State &state) {
    Scene s(1920, 1080);
    Walker p;
    for (auto _ : state) {
        BitBlt(s.canvas, p.X(s.w), p.Y(s.h), kCellW, kCellH, s.work, 0, 0, SRCCOPY);
        ++p.i;
    }
}
BENCHMARK(BM_BitBltWorkToCanvas);

// The erase and the four drawing calls of one sprite.
void BM_Sprite(benchmark::State &state) {
    Scene s(1920, 1080, state.range(0) != 0);
    Walker p;
    for (auto _ : state) {
        int16_t x = p.X(s.w), y = p.Y(s.h);
        RECT r{x, y, int16_t(x + kCellW), int16_t(y + kCellH)};
        FillRect(s.canvas, &r, s.background);
        s.Draw(int16_t(x + 3), y, p.i & 1);
        ++p.i;
    }
}
BENCHMARK(BM_Sprite)->ArgName("deferred")->Arg(0)->Arg(1);

// Frames shaped like the saver's: N sprites erased, moved and drawn, the
// changed rectangles merged and copied to the screen. Arguments: N, width.
struct Flock {
    std::vector<int16_t> x, y;
    Flock(int n, int w, int h) {
        for (int i = 0; i < n; ++i) {
            x.push_back(int16_t((i * 397) % (w + kCellW) - kCellW));
            y.push_back(int16_t((i * 211) % (h - kCellH)));
        }
    }
    // Each frame every sprite moves 3 right and wanders 1 up or down; past
    // the right edge it comes back at the left.
    void Step(size_t i, int frame, int w) {
        x[i] = int16_t(x[i] + 3 >= w ? -kCellW : x[i] + 3);
        y[i] = int16_t(y[i] + ((frame + int(i)) % 20 < 10 ? 1 : -1));
    }
};

int HeightFor(int width) { return width == 3840 ? 2160 : 1080; }

void BM_Frame(benchmark::State &state) {
    int n = int(state.range(0)), w = int(state.range(1)), h = HeightFor(w);
    Scene s(w, h, state.range(2) != 0);
    Flock flock(n, w, h);
    UpdateNode *list = nullptr;
    int frame = 0;
    size_t rects = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            RECT r{flock.x[i], flock.y[i], int16_t(flock.x[i] + kCellW), int16_t(flock.y[i] + kCellH)};
            FillRect(s.canvas, &r, s.background);
            AddUpdateRect(&list, &r);
        }
        for (int i = 0; i < n; ++i) {
            flock.Step(size_t(i), frame, w);
            RECT r{flock.x[i], flock.y[i], int16_t(flock.x[i] + kCellW), int16_t(flock.y[i] + kCellH)};
            AddUpdateRect(&list, &r);
            s.Draw(flock.x[i], flock.y[i], frame & 1);
        }
        CoalesceUpdateList(&list);
        for (UpdateNode *node = list; node; node = node->next, ++rects) {
            const RECT &r = node->rect;
            BitBlt(s.screen, r.left, r.top, int16_t(r.right - r.left), int16_t(r.bottom - r.top), s.canvas, r.left,
                   r.top, SRCCOPY);
        }
        ClearUpdateList(&list);
        benchmark::DoNotOptimize(platform::gdi::TakeScreenDamage());
        ++frame;
    }
    state.counters["rects/frame"] = benchmark::Counter(double(rects) / double(state.iterations()));
}
BENCHMARK(BM_Frame)
    ->ArgNames({"n", "width", "deferred"})
    ->ArgsProduct({{8, 50}, {1920, 3840}, {1}})
    ->Args({8, 1920, 0})
    ->Args({50, 1920, 0});

// The floor for the same frames: memset each old rectangle, memcpy each new
// one from a ready picture, memcpy the merged rectangles to a screen buffer.
void BM_FloorFrame(benchmark::State &state) {
    int n = int(state.range(0)), w = int(state.range(1)), h = HeightFor(w);
    std::vector<uint32_t> canvas(size_t(w) * h, 0x000040), screen(size_t(w) * h);
    std::vector<uint32_t> sprite(size_t(kCellW) * kCellH, 0x00C08040);
    Flock flock(n, w, h);
    UpdateNode *list = nullptr;
    int frame = 0;
    auto clip = [&](RECT r) {
        r.left = std::max<int16_t>(r.left, 0);
        r.top = std::max<int16_t>(r.top, 0);
        r.right = std::min<int16_t>(r.right, int16_t(w));
        r.bottom = std::min<int16_t>(r.bottom, int16_t(h));
        return r;
    };
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            RECT r{flock.x[i], flock.y[i], int16_t(flock.x[i] + kCellW), int16_t(flock.y[i] + kCellH)};
            AddUpdateRect(&list, &r);
            RECT c = clip(r);
            for (int y = c.top; y < c.bottom; ++y)
                std::memset(&canvas[size_t(y) * w + c.left], 0, size_t(std::max(0, c.right - c.left)) * 4);
        }
        for (int i = 0; i < n; ++i) {
            flock.Step(size_t(i), frame, w);
            RECT r{flock.x[i], flock.y[i], int16_t(flock.x[i] + kCellW), int16_t(flock.y[i] + kCellH)};
            AddUpdateRect(&list, &r);
            RECT c = clip(r);
            for (int y = c.top; y < c.bottom; ++y)
                std::memcpy(&canvas[size_t(y) * w + c.left], &sprite[size_t(y - r.top) * kCellW + (c.left - r.left)],
                            size_t(std::max(0, c.right - c.left)) * 4);
        }
        CoalesceUpdateList(&list);
        for (UpdateNode *node = list; node; node = node->next) {
            RECT c = clip(node->rect);
            for (int y = c.top; y < c.bottom; ++y)
                std::memcpy(&screen[size_t(y) * w + c.left], &canvas[size_t(y) * w + c.left],
                            size_t(std::max(0, c.right - c.left)) * 4);
        }
        ClearUpdateList(&list);
        benchmark::DoNotOptimize(screen.data());
        ++frame;
    }
}
BENCHMARK(BM_FloorFrame)->ArgNames({"n", "width"})->ArgsProduct({{8, 50}, {1920, 3840}});

}  // namespace
