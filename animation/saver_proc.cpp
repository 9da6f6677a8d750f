// The saver window: it builds every drawing resource and the flock when it
// is created, renders a frame per timer tick, repaints the whole screen from
// the canvas on erase, keeps its palette realized, and releases everything
// when it is destroyed.
#include "animation/saver_proc.h"

#include <cstring>

#include "animation/flock.h"
#include "animation/render.h"
#include "animation/sprites.h"
#include "animation/update_list.h"
#include "palette/dib_palette.h"
#include "palette/palette_message.h"
#include "platform/win16.h"
#include "settings/settings.h"
#include "shell/input_watch.h"
#include "shell/state.h"

#define REFERENCE_SHEET "DEFAULT"   // header and colour table every sheet is drawn with

// ---------------------------------------------------------------------------
// Process-wide state of the saver window.
HDC hdcScreen;                      // the window's DC, held from creation to destruction
HDC hdcCanvas;                      // the picture: background and sprites, W x H
HDC hdcWork;                        // one sprite is composited in its top-left corner
LPBITMAPINFO lpHeaderBlock;         // reference header, then the palette indices 0..255

static RECT rcClient;               // (0, 0, W, H): cleared at creation, flown across by the flock
static UINT idTimer;                // the animation timer
static HBITMAP hbmCanvas;           // selected in the canvas
static HBITMAP hbmWork;             // selected in the work DC; 0 until set-up reached it
static HBITMAP hbmDefault;          // the reference sheet as a device bitmap, until the work bitmap replaces it
static HGLOBAL hHeaderBlock;        // the block behind lpHeaderBlock
static LPBITMAPINFOHEADER lpReferenceSheet;   // the locked resource "DEFAULT", or null
static BOOL fAnimating;             // set-up ran to the end: the flock and the work surface exist

// ---------------------------------------------------------------------------

static LPBITMAPINFOHEADER LockReferenceSheet() {
    HRSRC hrsrc = FindResource(hMainInstance, REFERENCE_SHEET, RT_BITMAP);
    HGLOBAL hRes;

    if (!hrsrc)
        return NULL;
    hRes = LoadResource(hMainInstance, hrsrc);
    if (!hRes)
        return NULL;
    return (LPBITMAPINFOHEADER)LockResource(hRes);
}

// Every sheet is drawn with DIB_PAL_COLORS through this block: pixel value v
// means entry v of the realized palette.
static BOOL MakeHeaderBlock() {
    WORD *indices;
    WORD i;

    hHeaderBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, HEADER_BLOCK_SIZE);
    if (!hHeaderBlock)
        return FALSE;
    lpHeaderBlock = (LPBITMAPINFO)GlobalLock(hHeaderBlock);
    if (!lpHeaderBlock) {
        GlobalFree(hHeaderBlock);
        hHeaderBlock = 0;
        return FALSE;
    }
    // Without the reference sheet the header stays zero: nothing is drawn.
    if (lpReferenceSheet)
        memcpy(&lpHeaderBlock->bmiHeader, lpReferenceSheet, sizeof(BITMAPINFOHEADER));
    indices = (WORD *)((BYTE *)lpHeaderBlock + sizeof(BITMAPINFOHEADER));
    for (i = 0; i < 256; i++)
        indices[i] = i;
    return TRUE;
}

// Creating the work bitmap while the reference sheet's colour bitmap is
// selected makes it a colour bitmap; a fresh memory DC would give a
// monochrome one.
static void MakeWorkBitmap() {
    BITMAP bm;

    memset(&bm, 0, sizeof bm);
    SelectObject(hdcWork, hbmDefault);
    GetObject(hbmDefault, sizeof bm, &bm);
    hbmWork = CreateCompatibleBitmap(hdcWork, bm.bmWidth, bm.bmHeight);
    // The device bitmap goes only when the work bitmap took its place;
    // otherwise tear-down deletes it, after the work DC let go of it.
    if (hbmWork && SelectObject(hdcWork, hbmWork) == hbmDefault) {
        DeleteObject(hbmDefault);
        hbmDefault = 0;
    }
}

static LRESULT CreateSaver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    fAnimating = FALSE;
    hbmWork = 0;

    LoadSaverStrings();
    ReadSaverSettings();
    nSpriteCount = SaverSettings.spriteCount;

    hbrBackground = CreateSolidBrush(SaverSettings.backgroundColor);

    GetClientRect(hwnd, &rcClient);
    cxClient = (int16_t)(rcClient.right - rcClient.left);
    cyClient = (int16_t)(rcClient.bottom - rcClient.top);

    idTimer = SetTimer(hwnd, ID_SAVER_TIMER, SaverSettings.refreshInterval, NULL);

    hdcScreen = GetDC(hwnd);
    SaveDC(hdcScreen);
    SetBkColor(hdcScreen, RGB(0, 0, 0));

    hbmDefault = LoadBitmap(hMainInstance, REFERENCE_SHEET);

    hdcCanvas = CreateCompatibleDC(hdcScreen);
    hbmCanvas = CreateCompatibleBitmap(hdcScreen, cxClient, cyClient);
    SelectObject(hdcCanvas, hbmCanvas);
    SetBkColor(hdcCanvas, RGB(0, 0, 0));
    FillRect(hdcCanvas, &rcClient, hbrBackground);

    hdcWork = CreateCompatibleDC(hdcScreen);
    SetBkColor(hdcWork, RGB(0, 0, 0));

    lpReferenceSheet = LockReferenceSheet();
    hSaverPalette = PaletteFromDib(lpReferenceSheet);

    // Without the header block no sprite can be drawn: the window stays up,
    // showing the background, and input still closes it.
    if (!MakeHeaderBlock())
        return 0;

    MakeWorkBitmap();

    SelectPalette(hdcScreen, hSaverPalette, FALSE);
    RealizePalette(hdcScreen);
    SelectPalette(hdcCanvas, hSaverPalette, FALSE);
    RealizePalette(hdcCanvas);
    SelectPalette(hdcWork, hSaverPalette, FALSE);
    RealizePalette(hdcWork);

    UpdateList = NULL;
    InitFlock(hMainInstance);
    fAnimating = TRUE;

    return SaverDefaultProc(hwnd, message, wParam, lParam);
}

static void DestroySaver(HWND hwnd) {
    ReleaseSpriteKinds();

    if (lpReferenceSheet) {
        HGLOBAL hRes = LOWORD(GlobalHandle(lpReferenceSheet));
        GlobalUnlock(hRes);
        GlobalFree(hRes);
        lpReferenceSheet = NULL;
    }

    // The screen DC goes back as it was lent, palette and colours included,
    // before the palette is deleted below.
    RestoreDC(hdcScreen, -1);
    DeleteDC(hdcCanvas);
    DeleteDC(hdcWork);
    DeleteObject(hbmWork);
    DeleteObject(hbmCanvas);
    ReleaseDC(hwnd, hdcScreen);
    ClearUpdateList(&UpdateList);

    // Set-up that stopped early never handed the reference bitmap to the
    // work DC.
    if (hbmDefault)
        DeleteObject(hbmDefault);
    DeleteObject(hSaverPalette);
    DeleteObject(hbrBackground);
    if (hHeaderBlock) {
        GlobalUnlock(hHeaderBlock);
        GlobalFree(hHeaderBlock);
    }

    hdcScreen = hdcCanvas = hdcWork = 0;
    hbmWork = hbmCanvas = hbmDefault = 0;
    hSaverPalette = 0;
    hbrBackground = 0;
    hHeaderBlock = 0;
    lpHeaderBlock = NULL;
    fAnimating = FALSE;
}

LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return CreateSaver(hwnd, message, wParam, lParam);

    case WM_DESTROY:
        DestroySaver(hwnd);
        break;

    case WM_ERASEBKGND:
        // Into the held DC, not the one that came with the message: it has
        // the palette realized.
        BitBlt(hdcScreen, 0, 0, cxClient, cyClient, hdcCanvas, 0, 0, SRCCOPY);
        return 1;

    case WM_TIMER:
        // A frame never waits; it draws and returns.
        if (fAnimating)
            RenderFrame();
        break;

    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        return HandlePaletteMessage(hwnd, message, wParam);
    }
    return SaverDefaultProc(hwnd, message, wParam, lParam);
}
