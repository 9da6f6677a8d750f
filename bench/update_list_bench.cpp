// Merging one frame's update rectangles: 50 sprites of 69 x 100 on
// 1920 x 1080, each with the rectangle it is erased from and the one it is
// drawn at, added in the frame composer's order (all erased, then all
// drawn). BM_UpdateListFill is the adding and freeing alone, so the
// difference of the two is the merge.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "animation/update_list.h"
#include "platform/win16.h"

namespace {

constexpr int kSprites = 50, kCellW = 69, kCellH = 100;
constexpr int kScreenW = 1920, kScreenH = 1080;
constexpr int kFrames = 64;   // different frames, taken in turn

// Each frame: the erased rectangles of every sprite, then the drawn ones,
// moved right by 4..15 and up or down by 2..13 as the flight model moves them.
std::vector<std::vector<RECT>> Frames() {
    std::mt19937 gen(4711);
    std::vector<std::vector<RECT>> frames(kFrames);
    for (std::vector<RECT> &f : frames) {
        std::vector<RECT> drawn;
        for (int i = 0; i < kSprites; ++i) {
            int16_t x = int16_t(int(gen() % (kScreenW + kCellW)) - kCellW);
            int16_t y = int16_t(gen() % (kScreenH - kCellH));
            int dx = 4 + int(gen() % 12), dy = (2 + int(gen() % 12)) * (gen() % 2 ? 1 : -1);
            f.push_back(RECT{x, y, int16_t(x + kCellW), int16_t(y + kCellH)});
            drawn.push_back(RECT{int16_t(x + dx), int16_t(y + dy), int16_t(x + dx + kCellW), int16_t(y + dy + kCellH)});
        }
        f.insert(f.end(), drawn.begin(), drawn.end());
    }
    return frames;
}

void Fill(UpdateNode **list, const std::vector<RECT> &frame) {
    for (const RECT &r : frame) AddUpdateRect(list, &r);
}

void BM_Coalesce(benchmark::State &state) {
    std::vector<std::vector<RECT>> frames = Frames();
    UpdateNode *list = nullptr;
    size_t frame = 0;
    for (auto _ : state) {
        Fill(&list, frames[frame++ % kFrames]);
        CoalesceUpdateList(&list);
        ClearUpdateList(&list);
    }
    size_t survivors = 0;   // of the 100 rectangles, per frame
    for (const std::vector<RECT> &f : frames) {
        Fill(&list, f);
        CoalesceUpdateList(&list);
        for (const UpdateNode *n = list; n; n = n->next) ++survivors;
        ClearUpdateList(&list);
    }
    state.counters["survivors"] = double(survivors) / kFrames;
}
BENCHMARK(BM_Coalesce)->Unit(benchmark::kMicrosecond);

void BM_UpdateListFill(benchmark::State &state) {
    std::vector<std::vector<RECT>> frames = Frames();
    UpdateNode *list = nullptr;
    size_t frame = 0;
    for (auto _ : state) {
        Fill(&list, frames[frame++ % kFrames]);
        benchmark::DoNotOptimize(list);
        ClearUpdateList(&list);
    }
}
BENCHMARK(BM_UpdateListFill)->Unit(benchmark::kMicrosecond);

}  // namespace
