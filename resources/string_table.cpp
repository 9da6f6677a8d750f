// The string table, and the table of everything the module carries.
#include <iterator>

#include "resources/resource_files.h"  // generated from the pictures by solvane-rescomp
#include "resources/resources.h"

namespace {

// STRINGTABLE
const platform::StringEntry kStringTable[] = {
    {1000, "PWProtected"},
    {1001, "control.ini"},
    {1002, "ScreenSaver"},
    {1003, "Password"},
    {1004, "The values for New Password and Retype New Password do not match.\n\nTry again."},
    {1005, "Change Password"},
    {1006, "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try again."},
    {1007, "ScreenSaver.Solvane"},
    {1008, "Not enough memory to start Help.\n\nQuit one or more applications to increase available memory, "
           "and then try again."},
    {1009, "control.hlp"},
};

}  // namespace

// Both tables have their sizes in this file, so the whole is a constant the
// linker lays out: it is valid before any start-up code runs.
const platform::ModuleResources kSolvaneResources = {
    kSolvaneResourceFiles, std::size(kSolvaneResourceFiles),
    kStringTable, std::size(kStringTable),
};
