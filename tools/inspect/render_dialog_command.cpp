// solvane-inspect render-dialog: one of the saver's dialogs, reached
// through the real program on a headless screen, written as an RGB PNG.
// The scene brings its own "control.ini" in a folder of its own, so the
// user's settings neither change the picture nor are changed by it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "tools/inspect/dialog_pictures.h"
#include "tools/inspect/inspect.h"

namespace inspect {
namespace {

// A private XDG_CONFIG_HOME for one scene.
class SceneHome {
public:
    SceneHome() {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/solvane-scene-XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        root_ = pattern;
        const char *old = getenv("XDG_CONFIG_HOME");
        if (old) old_ = old, hadOld_ = true;
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    }
    // Everything the scene left goes with the folder: its control.ini, and
    // the lock file and any temporary file the profile's writer made beside it.
    ~SceneHome() {
        if (root_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        if (hadOld_) setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    bool Made() const { return !root_.empty(); }

private:
    std::string root_, old_;
    bool hadOld_ = false;
};

}  // namespace

int RenderDialogCommand(int argc, char **argv, std::string &out) {
    if (argc < 2 || argv[1][0] == '-') return UsageError("render-dialog needs the name of a dialog");
    const char *name = argv[1];
    bool known = false;
    for (const DialogScene &s : DialogScenes()) known = known || std::string(s.name) == name;
    if (!known) return UsageError(std::string("no dialog \"") + name + "\"");

    IntegerOption options[] = {
        {"--width", false, 320, 4096, 0, false},
        {"--height", false, 240, 4096, 0, false},
    };
    TextOption texts[] = {{"--out", nullptr}, {"--crop", nullptr}};
    if (int rc = ParseOptions(argc - 1, argv + 1, options, std::size(options), texts, std::size(texts))) return rc;
    if (options[0].seen != options[1].seen) return UsageError("--width and --height go together");
    const char *outPath = texts[0].value;
    if (!outPath) return UsageError("--out is missing");
    Crop crop = Crop::kSceneDefault;
    if (texts[1].value) {
        std::string c = texts[1].value;
        if (c == "dialog") crop = Crop::kDialog;
        else if (c == "screen") crop = Crop::kScreen;
        else return UsageError("--crop is dialog or screen, not \"" + c + "\"");
    }

    SceneHome home;
    if (!home.Made()) return Fail("no folder for the scene's control.ini");
    Picture picture;
    std::string why;
    if (!RenderDialogScene(name, int(options[0].value), int(options[1].value), crop, &picture, &why) ||
        !WritePng(outPath, picture, &why))
        return Fail(why);

    char line[200];
    snprintf(line, sizeof line, "%s: %s, %d x %d\n", outPath, name, picture.width, picture.height);
    out += line;
    return kOk;
}

}  // namespace inspect
