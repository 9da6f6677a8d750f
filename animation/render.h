// Frame composition: one animation frame per timer tick, composed in an
// off-screen canvas and copied to the screen rectangle by rectangle.
#pragma once

#include "platform/win16_types.h"
#include "shell/state.h"   // hbrBackground

#define HEADER_BLOCK_SIZE 552   // a 40-byte BITMAPINFOHEADER and 256 16-bit palette indices

// The drawing resources of the saver window, made on WM_CREATE and released
// on WM_DESTROY.
extern HDC hdcScreen;              // the window's own DC, held for the window's life
extern HDC hdcCanvas;              // memory DC over a W x H bitmap: the background and every sprite
extern HDC hdcWork;                // memory DC over a sheet-sized bitmap: one sprite is composited here
extern LPBITMAPINFO lpHeaderBlock; // the reference sheet's header with palette indices 0..255

void RenderFrame();
