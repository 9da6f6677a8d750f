// The saver's dialogs on a headless screen, each reached the way a user
// reaches it: the program starts through WinMain with a command line and a
// "control.ini" of the scene's own, scripted keys and pointer moves drive
// the real dialog procedures, and a probe (a thread timer, which runs in
// whatever modal loop is current) takes the picture once the dialog shows.
#pragma once

#include <string>
#include <vector>

#include "tools/inspect/picture.h"

namespace inspect {

// What a picture shows: the dialog in front (its window rectangle), or the
// whole screen; each scene has its own default.
enum class Crop { kSceneDefault, kDialog, kScreen };

struct DialogScene {
    const char *name;
    const char *what;  // one line, for the usage text
};
std::vector<DialogScene> DialogScenes();

// Renders scene `name` on a width x height headless screen (0 x 0: the
// scene's own, 640 x 480 for the saver, 800 x 600 for the configuration). The scene's
// "control.ini" is written into $XDG_CONFIG_HOME/solvane, which the caller
// points at a folder of its own. False,
// with why, for an unknown scene, a platform that does not start or a
// dialog that never showed.
bool RenderDialogScene(const char *name, int width, int height, Crop crop, Picture *picture,
                       std::string *why);

}  // namespace inspect
