// The program's resources: finding, loading and locking them, and its
// string table.
//
// The resources are tables linked into the executable (resource_table.h).
// A resource handle stands for one entry of the registered table; loading
// copies the entry's bytes into a movable global block, as Windows loads a
// resource into a discardable segment, so the locked pointer is an ordinary
// global block start: GlobalHandle, GlobalUnlock and GlobalFree release it.
#include <cstring>
#include <set>
#include <string>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/memory_internal.h"
#include "platform/kernel/resource_table.h"
#include "platform/kernel/testing.h"

namespace {

using platform::handle_range::kModuleInstance;
using platform::handle_range::kResourceFirst;
using platform::handle_range::kResourceLast;

const platform::ModuleResources *registered = nullptr;
std::set<std::string> hidden;  // upper-cased names FindResource must not see

// Resource names compare without regard to case, as the resource compiler
// stores them upper-cased. The names are plain ASCII.
std::string UpperName(const char *s) {
    std::string out(s);
    for (char &c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

bool IsOurs(HINSTANCE instance) { return instance == kModuleInstance && registered; }

// The entry a handle from FindResource stands for; null for anything else.
const platform::ResourceEntry *EntryOf(HINSTANCE instance, HRSRC res) {
    if (!IsOurs(instance) || res < kResourceFirst || res > kResourceLast) return nullptr;
    size_t index = size_t(res - kResourceFirst);
    return index < registered->entryCount ? &registered->entries[index] : nullptr;
}

}  // namespace

namespace platform {

void RegisterModuleResources(const ModuleResources *resources) { registered = resources; }

HINSTANCE ProgramInstance() { return kModuleInstance; }

const ModuleResources *RegisteredResources() { return registered; }

}  // namespace platform

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    // Types are numbers (RT_BITMAP, ...); this module has no named types.
    if (!IsOurs(instance) || !name || !type || !IS_INTRESOURCE(type)) return 0;
    WORD typeId = WORD(uintptr_t(type));
    bool byNumber = IS_INTRESOURCE(name);
    std::string wanted = byNumber ? std::string() : UpperName(name);
    if (!byNumber && hidden.count(wanted)) return 0;
    size_t count = registered->entryCount;
    if (count > size_t(kResourceLast - kResourceFirst) + 1) count = size_t(kResourceLast - kResourceFirst) + 1;
    for (size_t i = 0; i < count; ++i) {
        const platform::ResourceEntry &e = registered->entries[i];
        if (e.type != typeId) continue;
        bool match = byNumber ? (!e.name && e.id == WORD(uintptr_t(name))) : (e.name && UpperName(e.name) == wanted);
        if (match) return HRSRC(kResourceFirst + i);
    }
    return 0;
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC res) {
    const platform::ResourceEntry *e = EntryOf(instance, res);
    return e ? platform::GlobalAllocBytes(e->data, e->size) : 0;
}

void *LockResource(HGLOBAL res) { return GlobalLock(res); }

// Win16's FreeResource answers FALSE when the resource was freed.
BOOL FreeResource(HGLOBAL res) { return GlobalFree(res) == 0 ? FALSE : TRUE; }

DWORD SizeofResource(HINSTANCE instance, HRSRC res) {
    const platform::ResourceEntry *e = EntryOf(instance, res);
    return e ? e->size : 0;
}

int16_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int16_t bufferMax) {
    if (!buffer || bufferMax <= 0) return 0;
    buffer[0] = '\0';
    if (!IsOurs(instance)) return 0;
    for (size_t i = 0; i < registered->stringCount; ++i) {
        const platform::StringEntry &s = registered->strings[i];
        if (s.id != id || !s.text) continue;
        size_t n = std::strlen(s.text);
        if (n > size_t(bufferMax - 1)) n = size_t(bufferMax - 1);
        std::memcpy(buffer, s.text, n);
        buffer[n] = '\0';
        return int16_t(n);
    }
    return 0;
}

namespace platform::testing {
void HideResource(const char *name) {
    if (name) hidden.insert(UpperName(name));
}
void ShowAllResources() { hidden.clear(); }
}  // namespace platform::testing
