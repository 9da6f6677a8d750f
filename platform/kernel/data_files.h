// Where the program's data files (the help file, ...) live: beside the
// executable in the build tree, and in <prefix>/share/solvane when it is
// installed as <prefix>/bin/solvane. The rule is relative to the
// executable, so an installed tree works wherever it was put.
#pragma once

#include <string>

namespace platform {

// The folder of the data files, without a trailing '/'; false when the
// executable's own path cannot be found.
bool DataDirectory(std::string &dir);

// The path of data file name in that folder; false as above, or when name
// is empty or has a folder of its own.
bool DataFilePath(const char *name, std::string &path);

namespace testing {
// Takes the executable to be at exe (empty: the real one again).
void SetExecutablePath(const std::string &exe);
}  // namespace testing

}  // namespace platform
