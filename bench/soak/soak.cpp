// solvane-soak: the saver at its fastest rate with 50 sprites, on the
// headless host, for a given time, watching for growth.
//
//   solvane-soak [--seconds N] [--every S] [--width W --height H] [--display]
//
// --display runs it on the real display (SDL) instead, full screen: under
// Xvfb, xvfb-run -s '-screen 0 1024x768x24' build/solvane-soak --display.
//
// Every S seconds (of the wall clock) it prints the frames drawn so far, the
// process's resident memory, its open file descriptors and the platform's
// live objects: GDI objects, DCs, global and local memory blocks and
// procedure instances. The first sample is the baseline; it fails (exit 1)
// when a later sample has more live objects or descriptors than the
// baseline, or more resident memory than the baseline and a small slack,
// or when closing the saver leaves anything behind. An hour by hand:
// --seconds 3600 --every 60.
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "animation/saver_proc.h"
#include "platform/backend/headless.h"
#include "platform/kernel/resource_table.h"
#include "platform/user/startup.h"
#include "platform/win16.h"
#include "resources/resources.h"
#include "settings/settings.h"
#include "shell/state.h"
#include "shell/winmain.h"
#include "tests/support/saver_fixture.h"
#include "tests/support/temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;

// Resident memory may settle a little after the baseline (allocator pools,
// pages touched late); more than this is growth.
constexpr long kSlackKib = 1024;

long ResidentKib() {
    FILE *f = fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int OpenDescriptors() {
    int n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (const dirent *e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
        --n;  // the one opendir holds
    }
    return n;
}

struct Sample {
    double seconds;
    long frames;
    long rssKib;
    int fds;
    testsupport::LiveCounts live;
};

void Print(const Sample &s) {
    printf("%8.1fs %9ld %9ld %4d %7zu %4zu %7zu %6zu %5zu\n", s.seconds, s.frames, s.rssKib, s.fds, s.live.objects,
           s.live.dcs, s.live.globals, s.live.locals, s.live.procInstances);
    fflush(stdout);
}

bool Grew(const Sample &base, const Sample &s, std::string &why) {
    const testsupport::LiveCounts &a = base.live, &b = s.live;
    if (b.objects > a.objects || b.dcs > a.dcs || b.globals > a.globals || b.locals > a.locals ||
        b.procInstances > a.procInstances)
        why = "live platform objects grew";
    else if (s.fds > base.fds)
        why = "open descriptors grew";
    else if (s.rssKib > base.rssKib + kSlackKib)
        why = "resident memory grew";
    else
        return false;
    return true;
}

int Usage() {
    fprintf(stderr, "usage: solvane-soak [--seconds N] [--every S] [--width W --height H] [--display]\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    double seconds = 10, every = 1;
    int width = 1024, height = 768;
    bool display = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--display") {
            display = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        double v = atof(argv[++i]);
        if (a == "--seconds") seconds = v;
        else if (a == "--every") every = v;
        else if (a == "--width") width = int(v);
        else if (a == "--height") height = int(v);
        else return Usage();
    }
    if (seconds <= 0 || every <= 0 || width < 1 || height < 1) return Usage();

    testsupport::TempHome home;  // a control.ini of its own
    home.WriteFile(home.ProfilePath(), "[ScreenSaver.Solvane]\nRefresh Speed=1\nSolvane=50\n");

    platform::RegisterModuleResources(&kSolvaneResources);
    platform::headless::Configure(width, height);
    std::string why;
    if (!platform::StartPlatform(display ? platform::backend::Sdl() : platform::backend::Headless(), &why)) {
        fprintf(stderr, "solvane-soak: %s\n", why.c_str());
        return 1;
    }
    hMainInstance = platform::ProgramInstance();
    LoadString(hMainInstance, IDS_SAVER_SECTION, szSectionBuffer, SECTION_BUFFER_LEN);
    testsupport::LiveCounts before = testsupport::CurrentLiveCounts();
    if (!CreateSaverWindow(hMainInstance, 0)) {
        fprintf(stderr, "solvane-soak: no saver window\n");
        return 1;
    }

    printf("solvane-soak: 50 sprites every 1 ms on a %d x %d %s screen for %.0f s\n", GetSystemMetrics(SM_CXSCREEN),
           GetSystemMetrics(SM_CYSCREEN), display ? "real" : "headless", seconds);
    printf("%9s %9s %9s %4s %7s %4s %7s %6s %5s\n", "time", "frames", "rss-KiB", "fds", "objects", "DCs", "globals",
           "locals", "procs");
    auto span = [](double s) { return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); };
    Clock::time_point start = Clock::now(), next = start + span(every), end = start + span(seconds);
    std::vector<Sample> samples;
    long frames = 0;
    bool closing = false, failed = false;
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        if (msg.message != WM_TIMER || msg.hwnd != hwndSaver || msg.wParam != ID_SAVER_TIMER) continue;
        ++frames;
        Clock::time_point now = Clock::now();
        if (now < next || closing) continue;
        Sample s{std::chrono::duration<double>(now - start).count(), frames, ResidentKib(), OpenDescriptors(),
                 testsupport::CurrentLiveCounts()};
        Print(s);
        if (!samples.empty() && Grew(samples.front(), s, why)) {
            printf("solvane-soak: %s since the first sample\n", why.c_str());
            failed = true;
        }
        samples.push_back(s);
        next += span(every);
        if (now >= end || failed) {
            // The saver closes on a key, as for a user; a real display has no
            // script, so there it is told to close.
            if (display) PostMessage(hwndSaver, WM_CLOSE, 0, 0);
            else platform::headless::Key('A');
            closing = true;
        }
    }
    platform::StopPlatform();

    testsupport::LiveCounts after = testsupport::CurrentLiveCounts();
    if (!(after == before)) {
        printf("solvane-soak: closing left platform objects behind\n");
        failed = true;
    }
    if (samples.size() < 2) {
        printf("solvane-soak: fewer than two samples; run longer\n");
        return 1;
    }
    const Sample &first = samples.front(), &last = samples.back();
    printf("solvane-soak: %s after %ld frames (%.0f per second): RSS %ld -> %ld KiB, descriptors %d -> %d, "
           "GDI objects %zu -> %zu, DCs %zu -> %zu, memory blocks %zu -> %zu\n",
           failed ? "FAILED" : "ok", last.frames, double(last.frames) / last.seconds, first.rssKib, last.rssKib,
           first.fds, last.fds, first.live.objects, last.live.objects, first.live.dcs, last.live.dcs,
           first.live.globals + first.live.locals, last.live.globals + last.live.locals);
    return failed ? 1 : 0;
}
