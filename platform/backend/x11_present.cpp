// Presenting from shared-memory images on a connection of our own; see
// x11_present.h.
#include "platform/backend/x11_present.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/backend/sdl_x11.h"
#include "platform/kernel/prefault.h"

namespace platform::backend::present {

struct Image {
    XShmSegmentInfo shm{};
    XImage *ximage = nullptr;
    bool attached = false;  // to the server, on the connection open now
    // The number of the completion after which every put of it has been
    // read; 0: none outstanding.
    uint64_t readAfter = 0;
    size_t bytes = 0;  // of its pixels, once they are handed out
    kernel::PrefaultJob prefault;  // finding their pages, waited for before they go
};

namespace {

// A put not sent to Xlib yet: the server carries out requests in order,
// so only the last put before the requests go out asks for a completion,
// which then says that every put before it has been read too.
struct LastPut {
    unsigned long window = 0;
    Image *image = nullptr;  // null: none
    int srcX = 0, srcY = 0, x = 0, y = 0, w = 0, h = 0;
};

struct Connection {
    ::Display *display = nullptr;
    Visual *visual = nullptr;
    int depth = 0;
    int completion = 0;  // the event type of a put's completion
    GC gc = nullptr;
    unsigned long errors = 0;
    LastPut last;
    uint64_t asked = 0, received = 0;  // completions asked for and come
};

Connection c;
std::vector<Image *> live;  // images made and not destroyed, over every connection

// A request of ours that fails (a window that went away before we heard
// of it, memory the server cannot share) must not end the program; errors
// of the other connections go where they went before.
XErrorHandler previousHandler = nullptr;

int OnError(::Display *display, XErrorEvent *error) {
    if (display == c.display) {
        ++c.errors;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

// The pixels of the screen surface as a ZPixmap of the default visual:
// 32 bits, 0x00RRGGBB in the order the host keeps them.
bool VisualFits(::Display *d) {
    int screen = DefaultScreen(d);
    Visual *v = DefaultVisual(d, screen);
    if (v->c_class != TrueColor || DefaultDepth(d, screen) != 24 || v->red_mask != 0xFF0000 ||
        v->green_mask != 0xFF00 || v->blue_mask != 0xFF)
        return false;
#if __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    return false;
#endif
    if (ImageByteOrder(d) != LSBFirst) return false;
    int count = 0;
    XPixmapFormatValues *formats = XListPixmapFormats(d, &count);
    bool ok = false;
    for (int i = 0; i < count; ++i) ok = ok || (formats[i].depth == 24 && formats[i].bits_per_pixel == 32);
    if (formats) XFree(formats);
    return ok;
}

// A segment of bytes attached on both sides; the server's answer to the
// attach is waited for, since a display on another machine refuses it.
bool Attach(XShmSegmentInfo *shm, size_t bytes) {
    shm->shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shm->shmid < 0) return false;
    void *at = shmat(shm->shmid, nullptr, 0);
    if (at == reinterpret_cast<void *>(-1)) {
        shmctl(shm->shmid, IPC_RMID, nullptr);
        return false;
    }
    shm->shmaddr = static_cast<char *>(at);
    shm->readOnly = True;  // the server only reads what we draw
    unsigned long before = c.errors;
    bool sent = XShmAttach(c.display, shm);
    XSync(c.display, False);
    // Marked for removal now, it goes once both sides have let go, also
    // when the program ends in a way it did not plan.
    shmctl(shm->shmid, IPC_RMID, nullptr);
    if (!sent || c.errors != before) {
        shmdt(shm->shmaddr);
        return false;
    }
    return true;
}

GC GcFor(unsigned long window) {
    if (!c.gc) {
        XGCValues values{};
        values.graphics_exposures = False;
        c.gc = XCreateGC(c.display, window, GCGraphicsExposures, &values);
    }
    return c.gc;
}

// Takes the completions that have been read, without reading more.
void TakeCompletions() {
    while (XEventsQueued(c.display, QueuedAlready) > 0) {
        XEvent e;
        XNextEvent(c.display, &e);
        if (e.type == c.completion) ++c.received;
    }
}

// Hands the held put to Xlib; notify: it asks for the completion.
void SendLastPut(bool notify) {
    LastPut &p = c.last;
    if (!p.image) return;
    Image *image = p.image;
    p.image = nullptr;
    XShmPutImage(c.display, p.window, GcFor(p.window), image->ximage, p.srcX, p.srcY, p.x, p.y, unsigned(p.w),
                 unsigned(p.h), notify ? True : False);
    if (!notify) return;
    ++c.asked;
    // Every image put since the last completion asked for is read once this one comes.
    for (Image *i : live)
        if (i->readAfter == ~uint64_t(0)) i->readAfter = c.asked;
}

// Before any other request: the held put goes first, in its place, and
// asks for the completion that tells when the image may be written again.
void SendHeld() { SendLastPut(true); }

}  // namespace

bool Open(const char *displayName) {
    Close();
    ::Display *d = XOpenDisplay(displayName);
    if (!d) return false;
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(d, &major, &minor, &pixmaps) || !VisualFits(d)) {
        XCloseDisplay(d);
        return false;
    }
    c.display = d;
    c.visual = DefaultVisual(d, DefaultScreen(d));
    c.depth = DefaultDepth(d, DefaultScreen(d));
    c.completion = XShmGetEventBase(d) + ShmCompletion;
    previousHandler = XSetErrorHandler(OnError);
    // A display that forwards the extension but lives on another machine
    // only says so when memory is attached.
    XShmSegmentInfo probe{};
    if (!Attach(&probe, 4096)) {
        Close();
        return false;
    }
    XShmDetach(c.display, &probe);
    XSync(c.display, False);
    shmdt(probe.shmaddr);
    return true;
}

void Close() {
    if (!c.display) return;
    // The server lets go of the segments with the connection; the images
    // keep their memory until they are destroyed.
    c.last = LastPut{};
    for (Image *i : live) {
        i->attached = false;
        i->readAfter = 0;
    }
    if (c.gc) XFreeGC(c.display, c.gc);
    XCloseDisplay(c.display);
    c = Connection{};
    XSetErrorHandler(previousHandler);
    previousHandler = nullptr;
}

bool IsOpen() { return c.display != nullptr; }

void Flush() {
    if (!c.display) return;
    SendHeld();
    SendX11(c.display);
}

Image *CreateImage(int width, int height, uint32_t **pixels) {
    if (!c.display || width <= 0 || height <= 0) return nullptr;
    auto *image = new Image;
    if (!Attach(&image->shm, size_t(width) * size_t(height) * sizeof(uint32_t))) {
        delete image;
        return nullptr;
    }
    image->attached = true;
    image->ximage = XShmCreateImage(c.display, c.visual, unsigned(c.depth), ZPixmap, image->shm.shmaddr,
                                    &image->shm, unsigned(width), unsigned(height));
    if (!image->ximage || image->ximage->bits_per_pixel != 32 || image->ximage->bytes_per_line != width * 4) {
        live.push_back(image);
        DestroyImage(image);
        return nullptr;
    }
    live.push_back(image);
    image->bytes = size_t(width) * size_t(height) * sizeof(uint32_t);
    // The program fills it soon: its pages are found meanwhile.
    image->prefault = kernel::PrefaultJob(image->shm.shmaddr, image->bytes);
    *pixels = reinterpret_cast<uint32_t *>(image->shm.shmaddr);
    return image;
}

void DestroyImage(Image *image) {
    if (!image) return;
    if (c.last.image == image) SendHeld();
    live.erase(std::remove(live.begin(), live.end(), image), live.end());
    if (image->attached && c.display) {
        XShmDetach(c.display, &image->shm);
        XSync(c.display, False);  // the server has let go before the memory does
    }
    if (image->ximage) {
        image->ximage->data = nullptr;  // shared memory, not Xlib's to free
        XDestroyImage(image->ximage);
    }
    image->prefault.Wait();
    shmdt(image->shm.shmaddr);
    delete image;
}

void PutImage(unsigned long window, Image *image, int srcX, int srcY, int x, int y, int w, int h) {
    if (!c.display || !image->attached || w <= 0 || h <= 0) return;
    SendLastPut(false);  // another put follows it
    c.last = LastPut{window, image, srcX, srcY, x, y, w, h};
    image->readAfter = ~uint64_t(0);  // by the completion the next flush asks for
}

void AwaitImage(Image *image) {
    if (!image->readAfter) return;
    if (!c.display || !image->attached) {
        image->readAfter = 0;
        return;
    }
    if (image->readAfter == ~uint64_t(0)) Flush();  // never sent: written at once after the put
    auto read = [&] { return c.received >= image->readAfter; };
    TakeCompletions();
    if (!read()) {
        // One read takes what has come: by the next frame that is everything.
        XEventsQueued(c.display, QueuedAfterReading);
        TakeCompletions();
    }
    if (!read()) {
        // Not yet, or a put that failed sends none: once the server has
        // answered a later request it has read every put before it.
        XSync(c.display, False);
        TakeCompletions();
        c.received = c.asked;
    }
    image->readAfter = 0;
}

void PutPixels(unsigned long window, const uint32_t *pixels, int stride, int width, int height, int x, int y,
               int w, int h) {
    if (!c.display || w <= 0 || h <= 0) return;
    SendHeld();
    XImage *image = XCreateImage(c.display, c.visual, unsigned(c.depth), ZPixmap, 0,
                                 reinterpret_cast<char *>(const_cast<uint32_t *>(pixels)), unsigned(width),
                                 unsigned(height), 32, stride * 4);
    if (!image) return;
    XPutImage(c.display, window, GcFor(window), image, x, y, x, y, unsigned(w), unsigned(h));
    image->data = nullptr;  // the caller's pixels
    XDestroyImage(image);
}

void Fill(unsigned long window, int x, int y, int w, int h, uint32_t pixel) {
    if (!c.display || w <= 0 || h <= 0) return;
    SendHeld();
    GC gc = GcFor(window);
    XSetForeground(c.display, gc, pixel);
    XFillRectangle(c.display, window, gc, x, y, unsigned(w), unsigned(h));
}

bool Read(unsigned long window, int x, int y, int w, int h, uint32_t *pixels, int stride) {
    if (!c.display || w <= 0 || h <= 0) return false;
    SendHeld();
    XImage *image = XGetImage(c.display, window, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image) return false;
    bool ok = image->bits_per_pixel == 32;
    for (int row = 0; ok && row < h; ++row) {
        const auto *from = reinterpret_cast<const uint32_t *>(image->data + size_t(row) * size_t(image->bytes_per_line));
        uint32_t *to = pixels + size_t(row) * size_t(stride);
        for (int i = 0; i < w; ++i) to[i] = from[i] & 0xFFFFFF;
    }
    XDestroyImage(image);
    return ok;
}

}  // namespace platform::backend::present
