// Fuzz target: the program's resources as the platform reads them. The
// input is the bytes of a bitmap resource (a packed DIB, as the resource
// tool stores it) and, after its first zero byte, the text of a string
// resource. Finding, loading, locking and freeing must give back exactly
// those bytes; LoadBitmap must either refuse them or make a bitmap that can
// be selected and drawn; and nothing may be left behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resource_table.h"
#include "platform/kernel/testing.h"

namespace {

void Fail(const char *what) {
    fprintf(stderr, "resource fuzz: %s\n", what);
    abort();
}

HDC screen = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    platform::gdi::InitScreen(32, 32);
    RECT all{0, 0, 32, 32};
    screen = platform::gdi::CreateScreenDC(0, 0, &all, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const uint8_t *zero = static_cast<const uint8_t *>(memchr(data, 0, size));
    std::string text = zero ? std::string(reinterpret_cast<const char *>(zero + 1), data + size - zero - 1) : "";
    text = text.c_str();  // up to its own first zero

    const platform::ResourceEntry entries[] = {
        {2, "SHEET", 0, data, uint32_t(size)},  // RT_BITMAP
        {2, nullptr, 7, data, uint32_t(size)},
    };
    const platform::StringEntry strings[] = {{1000, text.c_str()}};
    const platform::ModuleResources table{entries, 2, strings, 1};
    platform::RegisterModuleResources(&table);
    HINSTANCE instance = platform::ProgramInstance();

    size_t blocks = platform::testing::LiveGlobalBlocks();
    size_t objects = platform::gdi::LiveObjects(), dcs = platform::gdi::LiveDCs();

    for (LPCSTR name : {LPCSTR("sheet"), MAKEINTRESOURCE(7)}) {
        HRSRC res = FindResource(instance, name, RT_BITMAP);
        if (!res || SizeofResource(instance, res) != size) Fail("FindResource");
        HGLOBAL mem = LoadResource(instance, res);
        if (!mem) Fail("LoadResource");
        const void *bytes = LockResource(mem);
        if (!bytes || (size && memcmp(bytes, data, size) != 0)) Fail("LockResource gives other bytes");
        GlobalUnlock(mem);
        if (FreeResource(mem)) Fail("FreeResource");

        HBITMAP bmp = LoadBitmap(instance, name);
        if (bmp) {
            BITMAP bm{};
            if (GetObject(bmp, sizeof bm, &bm) != sizeof bm || bm.bmWidth < 1 || bm.bmHeight < 1) Fail("GetObject");
            HDC dc = CreateCompatibleDC(screen);
            HGDIOBJ old = SelectObject(dc, bmp);
            if (!old) Fail("a loaded bitmap cannot be selected");
            BitBlt(screen, -3, -3, 40, 40, dc, bm.bmWidth / 2, 0, SRCCOPY);
            (void)GetPixel(screen, 5, 5);
            SelectObject(dc, old);
            DeleteDC(dc);
            if (!DeleteObject(bmp)) Fail("DeleteObject");
        }
    }
    char buffer[64];
    int16_t n = LoadString(instance, 1000, buffer, sizeof buffer);
    if (size_t(n) != std::min(text.size(), sizeof buffer - 1) || memcmp(buffer, text.data(), size_t(n)) != 0)
        Fail("LoadString");
    if (FindResource(instance, "OTHER", RT_BITMAP) || FindResource(instance, "SHEET", RT_ICON)) Fail("found too much");

    if (platform::testing::LiveGlobalBlocks() != blocks) Fail("global blocks left behind");
    if (platform::gdi::LiveObjects() != objects || platform::gdi::LiveDCs() != dcs) Fail("GDI objects left behind");
    platform::RegisterModuleResources(nullptr);
    return 0;
}
