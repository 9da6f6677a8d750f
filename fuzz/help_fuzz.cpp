// Fuzz target: the help file reader.
//
// Any text must parse without fault, and what it gives must keep its
// promises: every topic found by its number is that topic; links name a
// topic number that is not negative; no run is empty; the same text gives
// the same topics twice.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/help/help_file.h"

namespace {

[[noreturn]] void Broken(const char *what) {
    std::fprintf(stderr, "help fuzz: %s\n", what);
    std::abort();
}

size_t Count(const platform::help::HelpFile &f) {
    size_t n = 0;
    for (const auto &t : f.topics)
        for (const auto &p : t.paragraphs) n += p.size();
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    platform::help::HelpFile a, b;
    bool parsed = platform::help::ParseHelpFile(text, &a);
    if (parsed != platform::help::ParseHelpFile(text, &b)) Broken("two parses disagree");
    if (parsed != !a.topics.empty()) Broken("parsed without topics, or topics without a parse");
    if (a.topics.size() != b.topics.size() || Count(a) != Count(b)) Broken("two parses differ");
    for (const auto &t : a.topics) {
        const auto *found = a.Find(t.number);
        if (!found || found->number != t.number) Broken("a topic cannot be found by its number");
        for (const auto &p : t.paragraphs)
            for (const auto &r : p) {
                if (r.text.empty()) Broken("an empty run");
                if (r.link < -1) Broken("a link to a negative topic");
            }
    }
    return 0;
}
