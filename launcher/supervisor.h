// The screen lock of a saver on X, kept in a small process of its own.
//
// The supervisor opens one X connection, covers the screen with a window
// of its own, takes the keyboard and pointer grabs on it (failing closed,
// as the saver's own lock does) and starts the saver proper as a child
// that draws into that window and gets the grabbed input from it
// (platform/backend/supervision.h). It is an executable of its own,
// solvane-supervisor, which links Xlib alone: no GDI, no fonts, no SDL.
// Whatever goes wrong in the drawing process, the screen stays covered
// and held, and a new drawing process asks for the password.
//
// The program execs it in place of itself (StartSupervisor), so the
// process that was started, and that holds the one-saver lock, is the one
// that holds the screen. Its command line:
//
//   solvane-supervisor TAG FD PROGRAM ARGV0 [ARGS...]
//
// TAG is kSupervisorTag, FD an open descriptor of the program's file (a
// new drawing process starts from it when the file was replaced since),
// PROGRAM the program's path, and ARGV0 ARGS the program's own command
// line, which each drawing process gets after "--window-id COVER".
#pragma once

#include <string>

namespace launcher {

// The first argument of the supervisor: a supervisor of another release,
// which may speak another protocol, refuses to run.
constexpr const char *kSupervisorTag = "--solvane-supervision-1";

// The supervisor's file name.
constexpr const char *kSupervisorName = "solvane-supervisor";

// --- In the program ---

// Whether a saver run with this environment should be supervised: it
// would open an X display (see instance_lock.h for the same choice).
bool SupervisionWanted();

// Where the supervisor of the program at exe (an absolute path) is: in
// the installed tree, <prefix>/bin/solvane beside
// <prefix>/libexec/solvane/solvane-supervisor; in a build tree, beside the
// program. Found from the program's own place only, never from PATH or
// the environment. Empty when there is none.
std::string SupervisorPath(const std::string &exe);

// Execs the supervisor with the program's command line. Returns only when
// it cannot: 1, with one line on stderr saying why the lock is refused.
int StartSupervisor(int argc, char **argv);

// --- In the supervisor ---

// Runs the supervisor; each drawing process is program (or, once that
// file was replaced, the file open at programFd), started with argv
// (argv[0] onwards) and the cover window given to it. Returns the status
// to exit with: the drawing process's own when it ended normally; 1, with
// one line on stderr, when the lock could not be taken or the first
// drawing process ended before it was ready.
int Supervise(const char *program, int programFd, int argc, char **argv);

}  // namespace launcher
