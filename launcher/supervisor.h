// The screen lock of a saver on X, kept in a small process of its own.
//
// The supervisor opens one X connection, covers the screen with a window
// of its own, takes the keyboard and pointer grabs on it (failing closed,
// as the saver's own lock does) and starts the saver proper as a child
// that draws into that window and gets the grabbed input from it
// (platform/backend/supervision.h). It links no GDI and opens no fonts:
// whatever goes wrong in the drawing process, the screen stays covered
// and held, and a new drawing process asks for the password.
#pragma once

namespace launcher {

// Whether a saver run with this environment should be supervised: it
// would open an X display (see instance_lock.h for the same choice).
bool SupervisionWanted();

// Runs the supervisor; the child is this program, started with argv
// (argv[0] onwards) and the cover window given to it. Returns the status
// to exit with: the drawing process's own when it ended normally; 1, with
// one line on stderr, when the lock could not be taken or the first
// drawing process ended before it was ready.
int Supervise(int argc, char **argv);

}  // namespace launcher
