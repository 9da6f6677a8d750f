// KERNEL of our Windows 3.1 stand-in: memory, far pointers, resources,
// profile files, strings and the C runtime services the program uses.
#pragma once

#include "platform/win16_types.h"

// ---------------------------------------------------------------------------
// Global and local memory (memory.cpp). Handles are 16-bit, pointers native.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
void *GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);          // null on success, mem on failure
DWORD GlobalHandle(const void *p);        // low word: the handle; 0 when p is not a locked block start
DWORD GlobalSize(HGLOBAL mem);

HLOCAL LocalAlloc(UINT flags, UINT bytes);
void *LocalLock(HLOCAL mem);
BOOL LocalUnlock(HLOCAL mem);
HLOCAL LocalFree(HLOCAL mem);             // null on success, mem on failure
HLOCAL LocalHandle(const void *p);
UINT LocalSize(HLOCAL mem);

// ---------------------------------------------------------------------------
// Far pointers. Win16 passes pointers in the 32-bit LPARAM as
// selector:offset; native pointers do not fit, so the kernel keeps a table
// of selectors that each stand for one native pointer. A conversion made
// while a SendMessage or CallMsgFilter runs lives until that call returns;
// one made outside any call lives until the program next takes a message
// (GetMessage, or PeekMessage with PM_REMOVE) outside any call. After that
// its selector resolves to null; a selector never stands for two pointers
// at once (with all 4096 live, PtrToLParam gives 0).
LPARAM PtrToLParam(const void *p);        // null gives 0
void *LParamToPtr(LPARAM lp);             // 0, an unknown or an ended selector gives null

namespace platform::farptr {
// USER marks the calls that conversions live in, and the taking of messages.
void EnterCall();
void LeaveCall();
void MessageTaken();
size_t LiveCount();                       // conversions alive now

// The lifetime of one call, for code of the platform that converts
// pointers for messages of its own: they end with the scope.
struct CallScope {
    CallScope() { EnterCall(); }
    ~CallScope() { LeaveCall(); }
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;
};
}  // namespace platform::farptr

// ---------------------------------------------------------------------------
// Modules and procedure instances (module.cpp).
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// ---------------------------------------------------------------------------
// Resources (resource.cpp). The executable's resources are linked in from
// the files in resources/ (see resource_table.h).
HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC res);
void *LockResource(HGLOBAL res);          // the resource's bytes, in global memory
BOOL FreeResource(HGLOBAL res);           // FALSE when freed, as in Win16
DWORD SizeofResource(HINSTANCE instance, HRSRC res);
int16_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int16_t bufferMax);

// ---------------------------------------------------------------------------
// Profile files (profile.cpp).
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue, LPCSTR file);
int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText,
                                LPSTR buffer, int16_t bufferSize, LPCSTR file);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR file);

// ---------------------------------------------------------------------------
// Strings (strings.cpp). Text is Windows-1252.
// wsprintf writes at most 1024 bytes, the terminator included. Pass "%d",
// "%u", "%x" 16-bit values and "%ld", "%lu", "%lx" 32-bit LONG or DWORD
// values, never a host long (64-bit here).
int16_t wsprintf(LPSTR out, LPCSTR format, ...);
int16_t lstrcmpi(LPCSTR a, LPCSTR b);
int16_t lstrlen(LPCSTR s);
LPSTR lstrcpy(LPSTR dst, LPCSTR src);
LPSTR AnsiUpper(LPSTR s);

// ---------------------------------------------------------------------------
// The C runtime as the 16-bit program saw it (crt.cpp): its rand, strtol and
// time. They live in a namespace of their own so that they never collide
// with the host's C library, which the platform itself still uses.
namespace crt {
typedef int32_t time_t;                   // seconds since 1970, 32-bit as in the 16-bit runtime
void srand(UINT seed);
// The generator's state; starts as if seeded with 1, as the C runtime does.
// Here so that rand, called in the flock's inner loops, is inlined.
extern uint32_t randState;
inline int16_t rand() {                   // 0..32767
    randState = randState * 214013u + 2531011u;
    return static_cast<int16_t>((randState >> 16) & 0x7FFF);
}
LONG strtol(LPCSTR text, LPSTR *end, int16_t base);
time_t time(time_t *out);
}  // namespace crt
