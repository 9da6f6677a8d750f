// solvane-test-pointer COMMAND...: a pointer for the whole-program tests
// under a wlroots compositor, through its virtual-pointer protocol. The
// device lives as long as the process, so a button can be held while the
// pointer moves, and a client that took the new pointer keeps it between
// commands. The commands run in order:
//   to X Y          moves to X, Y of the compositor's layout (logical pixels)
//   by DX DY        moves by DX, DY
//   press [BUTTON]  presses left (the default), right or middle
//   release [BUTTON]
//   click [BUTTON]  press and release
//   wait MS         waits, the compositor's messages answered meanwhile
// With "-" as its only argument it reads commands from stdin, a line each,
// and writes "ok" after each once the compositor has it.
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"

namespace {

struct Output {
    wl_output *output = nullptr;
    zxdg_output_v1 *xdg = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
};

wl_display *display;
wl_seat *seat;
zwlr_virtual_pointer_manager_v1 *manager;
zxdg_output_manager_v1 *xdgOutputs;
std::vector<std::unique_ptr<Output>> outputs;
zwlr_virtual_pointer_v1 *pointer;

uint32_t Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint32_t(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

void LogicalPosition(void *data, zxdg_output_v1 *, int32_t x, int32_t y) {
    static_cast<Output *>(data)->x = x;
    static_cast<Output *>(data)->y = y;
}
void LogicalSize(void *data, zxdg_output_v1 *, int32_t width, int32_t height) {
    static_cast<Output *>(data)->width = width;
    static_cast<Output *>(data)->height = height;
}
void Ignore(void *, zxdg_output_v1 *) {}
void IgnoreText(void *, zxdg_output_v1 *, const char *) {}
const zxdg_output_v1_listener kXdgOutputListener = {LogicalPosition, LogicalSize, Ignore, IgnoreText, IgnoreText};

void Global(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
        seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        xdgOutputs = static_cast<zxdg_output_manager_v1 *>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, 2));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto o = std::make_unique<Output>();
        o->output = static_cast<wl_output *>(wl_registry_bind(registry, name, &wl_output_interface, 1));
        outputs.push_back(std::move(o));
    }
}
void GlobalRemove(void *, wl_registry *, uint32_t) {}
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

// The layout's box, which absolute motions span; asked again before each,
// since outputs may come and go.
bool Layout(int *left, int *top, int *width, int *height) {
    for (auto &o : outputs)
        if (!o->xdg) {
            o->xdg = zxdg_output_manager_v1_get_xdg_output(xdgOutputs, o->output);
            zxdg_output_v1_add_listener(o->xdg, &kXdgOutputListener, o.get());
        }
    wl_display_roundtrip(display);
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (const auto &o : outputs)
        if (o->width > 0 && o->height > 0) {
            l = std::min(l, o->x);
            t = std::min(t, o->y);
            r = std::max(r, o->x + o->width);
            b = std::max(b, o->y + o->height);
        }
    if (l >= r || t >= b) return false;
    *left = l;
    *top = t;
    *width = r - l;
    *height = b - t;
    return true;
}

// Linux input's button codes.
bool Button(const std::string &name, uint32_t *code) {
    if (name.empty() || name == "left") *code = 0x110;
    else if (name == "right") *code = 0x111;
    else if (name == "middle") *code = 0x112;
    else return false;
    return true;
}

void Wait(int ms) {
    const uint32_t end = Now() + uint32_t(ms);
    for (;;) {
        const int32_t left = int32_t(end - Now());
        if (left <= 0) return;
        wl_display_flush(display);
        pollfd p{wl_display_get_fd(display), POLLIN, 0};
        if (poll(&p, 1, left) > 0 && wl_display_dispatch(display) < 0) return;
    }
}

// One command; false with a message when it is not understood.
bool Run(const std::vector<std::string> &words, std::string *why) {
    auto number = [&](size_t i, int *v) {
        if (i >= words.size()) return false;
        char *end;
        long n = std::strtol(words[i].c_str(), &end, 10);
        if (*end || end == words[i].c_str()) return false;
        *v = int(n);
        return true;
    };
    const std::string &what = words[0];
    int a = 0, b = 0;
    uint32_t button = 0;
    if (what == "to" && number(1, &a) && number(2, &b)) {
        int l, t, w, h;
        if (!Layout(&l, &t, &w, &h)) {
            *why = "the compositor shows no output";
            return false;
        }
        a = std::clamp(a - l, 0, w - 1);
        b = std::clamp(b - t, 0, h - 1);
        zwlr_virtual_pointer_v1_motion_absolute(pointer, Now(), uint32_t(a), uint32_t(b), uint32_t(w), uint32_t(h));
    } else if (what == "by" && number(1, &a) && number(2, &b)) {
        zwlr_virtual_pointer_v1_motion(pointer, Now(), wl_fixed_from_int(a), wl_fixed_from_int(b));
    } else if ((what == "press" || what == "release" || what == "click") &&
               Button(words.size() > 1 ? words[1] : "", &button)) {
        if (what != "release") {
            zwlr_virtual_pointer_v1_button(pointer, Now(), button, WL_POINTER_BUTTON_STATE_PRESSED);
            zwlr_virtual_pointer_v1_frame(pointer);
        }
        if (what != "press")
            zwlr_virtual_pointer_v1_button(pointer, Now(), button, WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (what == "wait" && number(1, &a) && a >= 0) {
        Wait(a);
        return true;
    } else {
        *why = "not understood";
        return false;
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    if (wl_display_roundtrip(display) < 0) {
        *why = "the compositor closed the connection";
        return false;
    }
    return true;
}

std::vector<std::string> Words(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: solvane-test-pointer COMMAND... | -\n");
        return 2;
    }
    display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "solvane-test-pointer: cannot reach the Wayland compositor\n");
        return 1;
    }
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, nullptr);
    wl_display_roundtrip(display);
    if (!manager || !xdgOutputs) {
        std::fprintf(stderr, "solvane-test-pointer: the compositor offers no %s\n",
                     !manager ? "virtual pointer" : "xdg-output");
        return 1;
    }
    pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);

    const bool fromStdin = argc == 2 && std::strcmp(argv[1], "-") == 0;
    std::vector<std::vector<std::string>> script;
    if (!fromStdin) {
        // Each command word starts a new command; the numbers and button
        // names after it are its arguments.
        for (int i = 1; i < argc; ++i) {
            const std::string w = argv[i];
            bool command = w == "to" || w == "by" || w == "press" || w == "release" || w == "click" || w == "wait";
            if (command || script.empty()) script.push_back({});
            script.back().push_back(w);
        }
    }
    size_t next = 0;
    for (;;) {
        std::vector<std::string> words;
        if (fromStdin) {
            std::string line;
            if (!std::getline(std::cin, line)) break;
            words = Words(line);
            if (words.empty()) continue;
        } else {
            if (next == script.size()) break;
            words = script[next++];
        }
        std::string why;
        if (!Run(words, &why)) {
            std::string all;
            for (const auto &w : words) all += (all.empty() ? "" : " ") + w;
            std::fprintf(stderr, "solvane-test-pointer: %s: %s\n", all.c_str(), why.c_str());
            return 1;
        }
        if (fromStdin) std::cout << "ok" << std::endl;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
