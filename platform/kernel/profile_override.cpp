// The table of profile values laid over the files for one run. See
// profile_override.h.
#include "platform/kernel/profile_override.h"

#include <vector>

#include "platform/kernel/ansi_case.h"

namespace platform {
namespace {

struct Override {
    std::string section, key, text;
};

// A handful of entries at most: a list searched in order is enough.
std::vector<Override> &Table() {
    static std::vector<Override> table;
    return table;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) { return AnsiSameName(Trim(a), Trim(b)); }

Override *Find(std::string_view section, std::string_view key) {
    for (Override &o : Table())
        if (SameName(o.section, section) && SameName(o.key, key)) return &o;
    return nullptr;
}

}  // namespace

void SetProfileOverride(std::string_view section, std::string_view key, std::string_view text) {
    if (Override *o = Find(section, key)) {
        o->text = text;
        return;
    }
    Table().push_back(Override{std::string(Trim(section)), std::string(Trim(key)), std::string(text)});
}

void ClearProfileOverrides() { Table().clear(); }

bool FindProfileOverride(std::string_view section, std::string_view key, std::string_view &text) {
    const Override *o = Table().empty() ? nullptr : Find(section, key);
    if (!o) return false;
    text = o->text;
    return true;
}

}  // namespace platform
