// Presenting on X without SDL's window surface: on a connection of our own,
// from images in shared memory (MIT-SHM) that GDI draws into and the X
// server reads, so that showing a rectangle copies nothing in our process
// and waits for nothing. Only for a local display whose default visual has
// the screen surface's layout (32-bit pixels 0x00RRGGBB); elsewhere Open
// says no and the host presents as before.
//
// A put is sent with the next Flush; the server reads the image while it
// carries out the request, and the last put of each flush asks it to say
// so (a completion event), which covers every put before it. Await
// returns once every put of the image has been read: by the next frame
// they have long been, and finding that out costs one read of the
// connection, with no round trip.
//
// All drawing into a window that is presented here goes through this
// connection, so that it reaches the server in the order it was made.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::backend::present {

bool Open(const char *displayName);
void Close();
bool IsOpen();
// Sends what waits to be sent, if anything does.
void Flush();

struct Image;
// width x height pixels, rows of width, zero-filled; null when the server
// cannot share memory with us after all.
Image *CreateImage(int width, int height, uint32_t **pixels);
// Also after Close.
void DestroyImage(Image *image);
// Puts the w x h pixels at (srcX, srcY) of image at (x, y) of window.
void PutImage(unsigned long window, Image *image, int srcX, int srcY, int x, int y, int w, int h);
void AwaitImage(Image *image);

// The w x h pixels at (x, y) of pixels (stride in pixels, 0x00RRGGBB) at
// (x, y) of window, copied into the request.
void PutPixels(unsigned long window, const uint32_t *pixels, int stride, int width, int height, int x, int y,
               int w, int h);
void Fill(unsigned long window, int x, int y, int w, int h, uint32_t pixel);
// What window shows of the w x h pixels at (x, y), into pixels (stride in
// pixels). A round trip; false when the server would not say.
bool Read(unsigned long window, int x, int y, int w, int h, uint32_t *pixels, int stride);

}  // namespace platform::backend::present
