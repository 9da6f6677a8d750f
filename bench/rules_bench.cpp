// The rules that run while the saver window is created: the flock's set-up
// with its 10000 warm-up rounds, and reading the settings from a large
// "control.ini".
#include <benchmark/benchmark.h>

#include <string>

#include "animation/flock.h"
#include "animation/sprites.h"
#include "platform/kernel/resource_table.h"
#include "platform/kernel/testing.h"
#include "platform/win16.h"
#include "resources/resources.h"
#include "settings/settings.h"
#include "shell/state.h"
#include "tests/support/temp_home.h"

namespace {

void StartProgram() {
    platform::RegisterModuleResources(&kSolvaneResources);
    hMainInstance = platform::ProgramInstance();
    LoadString(hMainInstance, IDS_SAVER_SECTION, szSectionBuffer, SECTION_BUFFER_LEN);
    LoadSaverStrings();
}

// 50 sprites on 1920 x 1080: set-up, 500,000 warm-up steps and the sheets'
// release, as one window creation and destruction do them.
void BM_InitFlock(benchmark::State &state) {
    StartProgram();
    cxClient = 1920;
    cyClient = 1080;
    nSpriteCount = MAX_SPRITE_COUNT;
    int32_t t = 1;
    for (auto _ : state) {
        platform::testing::SetTime(t++);
        InitFlock(hMainInstance);
        ReleaseSpriteKinds();
        benchmark::DoNotOptimize(Flock[MAX_SPRITE_COUNT - 1].x);
    }
    platform::testing::ClearTime();
    state.counters["steps/s"] =
        benchmark::Counter(double(state.iterations()) * WARM_UP_ROUNDS * MAX_SPRITE_COUNT, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InitFlock)->Unit(benchmark::kMillisecond);

// A 1000-line "control.ini" of other programs' sections, with the saver's
// section and its four keys near the end.
std::string LargeProfile() {
    std::string ini;
    int lines = 0;
    for (int section = 0; lines < 980; ++section) {
        ini += "[Program" + std::to_string(section) + "]\n";
        ++lines;
        for (int key = 0; key < 19 && lines < 980; ++key, ++lines)
            ini += "Setting" + std::to_string(key) + "=value " + std::to_string(section * 100 + key) + "\n";
    }
    ini += "[ScreenSaver.Solvane]\nRefresh Speed=25\nPWProtected=1\nBackground Color=0x102030\nSolvane=20\n";
    lines += 5;
    for (; lines < 1000; ++lines) ini += "[After" + std::to_string(lines) + "]\n";
    return ini;
}

void BM_ReadSaverSettings(benchmark::State &state) {
    testsupport::TempHome home;
    home.WriteFile(home.ProfilePath(), LargeProfile());
    StartProgram();
    ReadSaverSettings();
    if (SaverSettings.spriteCount != 20 || SaverSettings.refreshInterval != 25 ||
        SaverSettings.backgroundColor != 0x102030 || SaverSettings.passwordProtected != 1)
        state.SkipWithError("the saver's keys were not read");
    for (auto _ : state) {
        ReadSaverSettings();
        benchmark::DoNotOptimize(SaverSettings);
    }
}
BENCHMARK(BM_ReadSaverSettings)->Unit(benchmark::kMicrosecond);

}  // namespace
