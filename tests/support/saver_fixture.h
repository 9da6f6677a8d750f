// The real saver on a headless screen: the platform started with the
// program's resources, the process-wide values WinMain would set, the saver
// window made by CreateSaverWindow, and ways to run its frames and to build
// the picture it should show.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/display.h"
#include "platform/win16.h"
#include "tests/support/temp_home.h"

namespace testsupport {

// Counts of everything a saver run may leave behind.
struct LiveCounts {
    size_t objects, dcs, globals, locals, procInstances;
    bool operator==(const LiveCounts &) const = default;
};
LiveCounts CurrentLiveCounts();
void PrintTo(const LiveCounts &c, std::ostream *os);

class SaverFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the platform on a width x height screen (the host opened with
    // these choices) and sets what WinMain sets before it picks a mode
    // (instance, section buffer).
    void StartScreen(int width, int height, const platform::backend::HostChoices &choices = {});
    // The saver's own section of control.ini, one "key=value" per line.
    void WriteSettings(const std::string &lines);

    // CreateSaverWindow, then the loop until the window is shown and erased
    // (no timer tick yet). The window handle, or 0.
    HWND StartSaver();
    // Runs the message loop until `frames` ticks of the saver's timer were
    // dispatched, then until what they drew is presented. False when the
    // loop ended (WM_QUIT) first.
    bool RunFrames(int frames);
    // Runs the loop until WM_QUIT; its wParam.
    int RunUntilQuit();
    // Runs the loop for ms of the virtual clock; true when WM_QUIT came.
    bool RunFor(uint32_t ms);

    // What the screen shows now, 0x00RRGGBB, rows top-down.
    std::vector<uint32_t> Shown() const;
    // The picture the flock should give now: the background, and every
    // sprite at its place in the frame it was last drawn with, in index
    // order, through its mask, decoded here from the sheets' bytes.
    std::vector<uint32_t> Expected(uint32_t background) const;

    TempHome home;
    int width = 0, height = 0;
    bool quit = false;
    int exitCode = -1;
};

// The first point where two pictures differ, for failure messages; empty
// when they are equal.
std::string FirstDifference(const std::vector<uint32_t> &got, const std::vector<uint32_t> &want, int width);

}  // namespace testsupport
