// The Wayland host's clipboard: the seat's selection through
// wl_data_device, as text. See wayland_host.h.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/backend/wayland_host.h"

namespace platform::backend::wayland {
namespace {

// Text types, the best first.
constexpr const char *kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "TEXT", "STRING"};
// This bounds each wait, not the whole transfer: a peer that moves a few bytes every 900 ms is not
// given up.
constexpr int kTransferMs = 1000;      // a program that does not send or read its clipboard in this is given up
// In bytes, and only for text received; what we send is not cut.
constexpr size_t kMaxText = 1 << 20;   // more is not taken

// The index is the rank, so lower is better: "UTF8_STRING" is 1 and "STRING" 4. An unknown type
// gives -1, which callers must test before comparing.
int Rank(const char *type) {
    for (size_t i = 0; i < std::size(kTextTypes); ++i)
        if (std::strcmp(type, kTextTypes[i]) == 0) return int(i);
    return -1;
}

DataOffer *OfferOf(wl_data_offer *offer) {
    for (auto &o : host.offers)
        if (o->offer == offer) return o.get();
    return nullptr;
}

void DropOffer(wl_data_offer *offer) {
    if (!offer) return;
    auto &all = host.offers;
    // The entry goes before the proxy is destroyed, so the table never names a dead offer.
    all.erase(std::remove_if(all.begin(), all.end(), [&](const auto &o) { return o->offer == offer; }), all.end());
    wl_data_offer_destroy(offer);
}

void OfferType(void *, wl_data_offer *offer, const char *type) {
    DataOffer *o = OfferOf(offer);
    int rank = Rank(type);
    // Types arrive one event at a time. After "TEXT" (3), "UTF8_STRING" (1) replaces it, and a
    // later "text/plain" (2) changes nothing.
    if (o && rank >= 0 && (o->type.empty() || rank < Rank(o->type.c_str()))) o->type = type;
}
void OfferSourceActions(void *, wl_data_offer *, uint32_t) {}
void OfferAction(void *, wl_data_offer *, uint32_t) {}
const wl_data_offer_listener kOfferListener = {OfferType, OfferSourceActions, OfferAction};

void DataOfferEvent(void *, wl_data_device *, wl_data_offer *offer) {
    auto o = std::make_unique<DataOffer>();
    o->offer = offer;
    host.offers.push_back(std::move(o));
    // The offer's types follow right after this event, so the listener has to be attached here or
    // they would be missed. Whether the offer is a selection or a drag is told later, by Selection
    // or Enter.
    wl_data_offer_add_listener(offer, &kOfferListener, nullptr);
}
// Things dragged over our windows are not taken.
void Enter(void *, wl_data_device *, uint32_t, wl_surface *, wl_fixed_t, wl_fixed_t, wl_data_offer *offer) {
    DropOffer(offer);
}
void Leave(void *, wl_data_device *) {}
void Motion(void *, wl_data_device *, uint32_t, wl_fixed_t, wl_fixed_t) {}
void Drop(void *, wl_data_device *) {}
void Selection(void *, wl_data_device *, wl_data_offer *offer) {
    // A null offer means the clipboard is empty. The old offer is ours to destroy, unless the same
    // one is announced again.
    if (host.selection != offer) DropOffer(host.selection);
    host.selection = offer;
}
const wl_data_device_listener kDataDeviceListener = {DataOfferEvent, Enter, Leave, Motion, Drop, Selection};

// Writes all of text to fd, or gives up when the reader takes nothing for
// a while.
void WriteAll(int fd, const std::string &text) {
    // Without O_NONBLOCK a reader that stops reading would block write, and the whole host with
    // it; now a full pipe gives EAGAIN and the wait is bounded by poll.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, kTransferMs) <= 0) break;
        } else {
            break;
        }
    }
}

void Send(void *, wl_data_source *source, const char *, int32_t fd) {
    // A source already replaced sends nothing. The requested type is not looked at: each gets the
    // same bytes.
    if (source == host.source) WriteAll(fd, host.sourceText);
    // The descriptor is ours once the event arrives, and the reader knows the text is complete
    // only when it is closed.
    close(fd);
}
void Cancelled(void *, wl_data_source *source) {
    // Another selection has taken over. Clearing host.source sends GetClipboardText back to the
    // other client's offer; the comparison keeps a late event for an old source from wiping newer
    // text.
    if (source == host.source) {
        host.source = nullptr;
        host.sourceText.clear();
    }
    wl_data_source_destroy(source);
}
// These do nothing but must exist: libwayland aborts when an event arrives for a null listener
// entry.
void Target(void *, wl_data_source *, const char *) {}
void DndDropPerformed(void *, wl_data_source *) {}
void DndFinished(void *, wl_data_source *) {}
void SourceAction(void *, wl_data_source *, uint32_t) {}
const wl_data_source_listener kSourceListener = {Target, Send, Cancelled, DndDropPerformed, DndFinished, SourceAction};

}  // namespace

void MakeDataDevice() {
    // The seat and the manager may turn up in either order, so this can be called after each; only
    // the call that finds both, and no device yet, acts.
    if (host.dataDevice || !host.dataManager || !host.seat) return;
    host.dataDevice = wl_data_device_manager_get_data_device(host.dataManager, host.seat);
    wl_data_device_add_listener(host.dataDevice, &kDataDeviceListener, nullptr);
}

void DropClipboard() {
    if (host.source) wl_data_source_destroy(host.source);
    host.source = nullptr;
    host.sourceText.clear();
    // Destroyed directly, not through DropOffer, which would erase from the vector being walked.
    // The selection is one of these offers, so it is only set to null afterwards.
    for (auto &o : host.offers) wl_data_offer_destroy(o->offer);
    host.offers.clear();
    host.selection = nullptr;
    if (host.dataDevice) wl_data_device_destroy(host.dataDevice);
    host.dataDevice = nullptr;
    if (host.dataManager) wl_data_device_manager_destroy(host.dataManager);
    host.dataManager = nullptr;
}

// The compositor takes a selection only with the serial of an input event
// of the window that has the keyboard.
bool SetClipboardText(const char *utf8) {
    if (!host.dataDevice) return false;
    wl_data_source *source = wl_data_device_manager_create_data_source(host.dataManager);
    wl_data_source_add_listener(source, &kSourceListener, nullptr);
    // All types have to be offered before the source becomes the selection.
    for (const char *type : kTextTypes) wl_data_source_offer(source, type);
    if (host.source) wl_data_source_destroy(host.source);
    host.source = source;
    host.sourceText = utf8 ? utf8 : "";
    // True is returned once the request is made; it does not mean that the compositor accepted the
    // serial.
    wl_data_device_set_selection(host.dataDevice, source, host.inputSerial);
    wl_display_flush(host.display);
    return true;
}

std::string GetClipboardText() {
    // Our own is at hand: asking the compositor for it would wait on
    // ourselves.
    if (host.source) return host.sourceText;
    // With no selection this finds nothing, and the result is an empty string, as it is for an
    // offer without a text type.
    DataOffer *o = OfferOf(host.selection);
    if (!o || o->type.empty() || host.lost) return {};
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    wl_data_offer_receive(o->offer, o->type.c_str(), fds[1]);
    // Our copy of the write end must be closed, or read would never see the end of the data.
    // libwayland has duplicated the descriptor for the request.
    close(fds[1]);
    // The request is still in our own buffer; unless it is flushed the other program never hears
    // of it and the poll below runs out.
    wl_display_flush(host.display);
    std::string text;
    char chunk[4096];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        int r = poll(&p, 1, kTransferMs);
        if (r < 0 && errno == EINTR) continue;
        // On a timeout or an error the text read so far is still returned.
        if (r <= 0) break;
        ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // With 1048000 bytes held, a chunk of 4096 adds only 576, which reaches kMaxText and ends
        // the loop.
        text.append(chunk, size_t(std::min<size_t>(size_t(n), kMaxText - text.size())));
        if (text.size() >= kMaxText) break;
    }
    close(fds[0]);
    return text;
}

}  // namespace platform::backend::wayland
