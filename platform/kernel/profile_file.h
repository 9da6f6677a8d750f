// The files behind the profile functions: where a profile file lives, and
// reading and replacing it safely. profile.cpp knows the syntax; this knows
// only bytes.
#pragma once

#include <functional>
#include <string>

namespace platform {

// The bytes of a profile file; false when it is absent, unreadable or not a
// regular file (a folder, FIFO or device is never opened).
bool LoadProfileFile(const char *file, std::string &text);

// One read-modify-write of a profile file under its write lock: edit gets the
// current bytes (empty for a new file) and changes them; when they changed,
// the file is replaced atomically. edit answers whether the new bytes hold
// a secret: the file is then left readable and writable by its owner only,
// else it keeps its permissions. False when the write could not be done,
// and then the file is as it was.
bool RewriteProfileFile(const char *file, const std::function<bool(std::string &)> &edit);

}  // namespace platform
