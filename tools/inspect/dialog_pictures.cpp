#include "tools/inspect/dialog_pictures.h"

#include <cstring>
#include <vector>

#include "password/scramble.h"
#include "platform/backend/headless.h"
#include "platform/kernel/resource_table.h"
#include "platform/kernel/testing.h"
#include "platform/user/startup.h"
#include "platform/win16.h"
#include "resources/resources.h"
#include "settings/settings.h"
#include "shell/input_watch.h"
#include "shell/state.h"
#include "shell/winmain.h"

namespace inspect {
namespace {

namespace headless = platform::headless;

// The clock the flock is seeded from, so a scene always shows the same birds.
const int32_t kSceneTime = 1234;
const char kStoredPassword[] = "secret";

// Keys as a user presses them, at virtual times of the headless clock.
void Press(WORD vk, uint32_t at) { headless::Key(vk, at); }
void Alt(WORD vk, uint32_t at) {
    headless::KeyDown(VK_MENU, at);
    headless::Key(vk, at + 20);
    headless::KeyUp(VK_MENU, at + 40);
}

struct Scene {
    const char *name;
    const char *what;
    const char *commandLine;
    int width, height;       // the screen; the configuration dialog is wider than 640 pixels
    bool passwordStored;
    Crop crop;               // what the picture shows by default
    uint32_t captureAt;      // when the probe takes it
    void (*script)();        // the user's input before that
};

// The saver runs for a while, then a key is pressed: the prompt opens (the
// key itself only asks the saver to close).
void OpenPrompt() { Press(VK_SHIFT, 1500); }

// Times are of the headless clock, which starts at 0 with the platform.
const Scene kScenes[] = {
    {"prompt", "the unlock prompt above the running saver, a few characters typed", "/s", 640, 480, true,
     Crop::kScreen, 2300,
     [] {
         OpenPrompt();
         headless::Type("abcd", 1900);
     }},
    {"notice", "the wrong-password notice over the prompt", "/s", 640, 480, true, Crop::kDialog, 2300,
     [] {
         OpenPrompt();
         headless::Type("wrong", 1800);
         Press(VK_RETURN, 2000);
     }},
    {"config", "the configuration dialog", "/c", 800, 600, true, Crop::kDialog, 500, [] {}},
    {"config-f1", "the message box that F1 brings up in the configuration dialog", "/c", 800, 600, true,
     Crop::kDialog, 600, [] { Press(VK_F1, 300); }},
    {"password", "the change-password dialog, no password stored", "/c", 800, 600, false, Crop::kDialog, 800,
     [] { Alt('S', 300); }},
    {"password-stored", "the change-password dialog, a password stored", "/c", 800, 600, true, Crop::kDialog, 800,
     [] { Alt('S', 300); }},
    {"password-wrong", "the message box of a wrong old password", "/c", 800, 600, true, Crop::kDialog, 1200,
     [] {
         Alt('S', 300);
         headless::Type("guess", 700);
         Press(VK_RETURN, 900);
     }},
    {"chooser", "the colour chooser of the configuration dialog", "/c", 800, 600, true, Crop::kDialog, 900,
     [] {
         Press(VK_TAB, 300);  // the count scroll bar
         Press(VK_TAB, 350);  // "Change color"
         Press(VK_SPACE, 400);
     }},
    {"help", "the help window on the password topic, from the change-password dialog", "/c", 800, 600, true,
     Crop::kDialog, 1300,
     [] {
         Alt('S', 300);
         Alt('H', 800);
     }},
};

// What the probe found, for the scene's run.
struct Capture {
    Crop crop;
    Picture *picture;
    bool taken;
    std::string why;
} capture;

void TakePicture(HWND, UINT, UINT id, DWORD) {
    KillTimer(0, id);
    if (capture.crop == Crop::kScreen) {
        *capture.picture = TakeShown(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        capture.taken = true;
        return;
    }
    HWND front = GetActiveWindow();
    if (!front || front == hwndSaver) {
        capture.why = "no dialog is in front when the picture is taken";
        return;
    }
    RECT r;
    GetWindowRect(front, &r);
    *capture.picture = TakeShown(r.left, r.top, r.right - r.left, r.bottom - r.top);
    capture.taken = true;
}

// Protection on, a dozen creatures on a dark blue, and the password
// "secret" when one is stored, under the names the program loads.
void WriteProfile(bool passwordStored) {
    char section[SECTION_BUFFER_LEN];
    LoadString(hMainInstance, IDS_SAVER_SECTION, section, sizeof section);
    LoadSaverStrings();
    WritePrivateProfileString(section, szPWProtectedKey, "1", szIniFile);
    WritePrivateProfileString(section, SZ_SPRITE_COUNT_KEY, "12", szIniFile);
    WritePrivateProfileString(section, SZ_REFRESH_SPEED_KEY, "20", szIniFile);
    WritePrivateProfileString(section, SZ_BACKGROUND_COLOR_WRITE_KEY, "0x804020", szIniFile);
    char stored[PASSWORD_LEN] = "";
    if (passwordStored) {
        strcpy(stored, kStoredPassword);
        ScramblePassword(stored);
    }
    WritePrivateProfileString(szSharedSection, szPasswordKey, stored, szIniFile);
}

}  // namespace

std::vector<DialogScene> DialogScenes() {
    std::vector<DialogScene> all;
    for (const Scene &s : kScenes) all.push_back({s.name, s.what});
    return all;
}

bool RenderDialogScene(const char *name, int width, int height, Crop crop, Picture *picture, std::string *why) {
    const Scene *scene = nullptr;
    for (const Scene &s : kScenes)
        if (!strcmp(s.name, name)) scene = &s;
    if (!scene) {
        *why = std::string("no scene \"") + name + "\"";
        return false;
    }

    platform::RegisterModuleResources(&kSolvaneResources);
    headless::Configure(width ? width : scene->width, height ? height : scene->height);
    if (!platform::StartPlatform(platform::backend::Headless(), why)) return false;
    // As the program's start-up leaves things for WinMain: a fresh process.
    hMainInstance = platform::ProgramInstance();
    hwndSaver = 0;
    shell::testing::ResetInputWatch();
    platform::testing::SetTime(kSceneTime);
    WriteProfile(scene->passwordStored);

    capture = Capture{crop == Crop::kSceneDefault ? scene->crop : crop, picture, false, ""};
    scene->script();
    SetTimer(0, 0, scene->captureAt, TakePicture);
    // Whatever is open then is asked to close, as at the end of a session.
    headless::Terminate(scene->captureAt + 100);
    char commandLine[8];
    strcpy(commandLine, scene->commandLine);
    WinMain(hMainInstance, 0, commandLine, SW_SHOWNORMAL);

    platform::StopPlatform();
    platform::testing::ClearTime();
    if (!capture.taken) *why = capture.why.empty() ? "the scene ended before its picture was taken" : capture.why;
    return capture.taken;
}

}  // namespace inspect
