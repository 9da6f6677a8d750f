// Registered window messages: one number per name, whatever its case.
#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"

using namespace platform::user;

UINT RegisterWindowMessage(LPCSTR name) {
    constexpr UINT kFirst = 0xC000, kLast = 0xFFFF;
    // An integer passed as a pointer must be caught before *name reads through it.
    if (!name || IS_INTRESOURCE(name) || !*name) return 0;
    auto &atoms = UserState().atoms;
    // A name's index fixes its number, so entries must keep their places.
    for (size_t i = 0; i < atoms.size(); ++i)
        if (lstrcmpi(atoms[i].c_str(), name) == 0) return UINT(kFirst + i);
    // Full at 16384 names: the last has index 0x3FFF, number 0xFFFF.
    if (atoms.size() > kLast - kFirst) return 0;
    atoms.emplace_back(name);
    return UINT(kFirst + atoms.size() - 1);
}
