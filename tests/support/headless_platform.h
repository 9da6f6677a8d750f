// The platform on the headless host, for tests that go through the real
// message path: start it, script input (platform/backend/headless.h), run
// the message loop on the virtual clock, and look at the windows' messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/win16.h"

namespace testsupport {

// Runs GetMessage, TranslateMessage and DispatchMessage, as WinMain does,
// until WM_QUIT or until ms milliseconds of the virtual clock have passed
// (a timer of its own marks the end). True when WM_QUIT came; its wParam
// goes to *exitCode.
bool RunMessageLoopFor(uint32_t ms, int *exitCode = nullptr);

// Runs the loop until WM_QUIT and returns its wParam. Once the script is
// used up the headless host terminates the program, so this always ends
// for a program that closes on WM_CLOSE.
int RunMessageLoop();

struct LoggedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window class "Recorder" whose procedure writes down every message and
// then lets the test's answer function handle it, or DefWindowProc when
// the function is empty or returns nothing. One at a time. Extra classes
// with other styles share the procedure (AlsoClass).
class Recorder {
public:
    using Answer = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

    explicit Recorder(const char *className = "Recorder", HBRUSH background = 0, HCURSOR cursor = 0, UINT classStyle = 0);
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    HWND Create(DWORD exStyle, DWORD style, RECT r, HWND parent = 0, WORD id = 0);
    // Registers another class name with this procedure.
    void AlsoClass(const char *name, UINT classStyle);

    // The message numbers logged for one window (0: all), optionally only
    // those in the list.
    std::vector<UINT> Messages(HWND h = 0, const std::vector<UINT> &only = {}) const;
    std::vector<LoggedMessage> Of(HWND h, UINT message) const;
    void Clear() { log.clear(); }

    std::vector<LoggedMessage> log;
    Answer answer;
    std::string className;

private:
    static LRESULT Proc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
};

// A test with the platform started on a headless screen of kWidth x kHeight
// and stopped afterwards.
class HeadlessTest : public ::testing::Test {
public:
    static constexpr int kWidth = 320, kHeight = 200;

protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace testsupport
