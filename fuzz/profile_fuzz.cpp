// Fuzz target: the profile reader and writer.
//
// An input is some edits, then a line "==", then the bytes of control.ini:
//
//     w|section|key|value      write a value
//     k|section|key            delete a key
//     s|section                delete a section
//     ==
//     [section]
//     key=value
//
// In the fields "\n", "\r", "\t", "\|" and "\\" stand for those characters.
// An input without "==" is all file, edited with a few fixed edits.
//
// Around every edit the whole file is read through the profile functions
// (every section, every key of it, every value), and these must hold:
// - the file always parses: reading it twice gives the same;
// - a write that the rules accept succeeds, and its key then reads back as
//   the value reads (blanks around it and one pair of matching quotes go);
// - a delete makes its key, or every key of its section, read as absent;
// - every other key reads as before, and no key or section appears or goes
//   but the one edited;
// - an edit that fails leaves the file's bytes as they were;
// - a leading UTF-8 byte-order mark stays.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/ansi_case.h"
#include "platform/kernel/kernel.h"

namespace {

const char *const kFile = "control.ini";
std::string folder;  // the fuzzer's own XDG_CONFIG_HOME
std::string path;    // of control.ini in it

void Fail(const char *what, const std::string &detail = "") {
    fprintf(stderr, "profile fuzz: %s %s\n", what, detail.c_str());
    abort();
}

std::string Fold(std::string_view s) {
    std::string out(s);
    for (char &c : out) c = char(platform::AnsiUpperChar(uint8_t(c)));
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// What a value reads as once written.
std::string AsRead(std::string_view v) {
    v = Trim(v);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return std::string(v);
}

bool HasLineEnd(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// The rules a write must meet; only a write that meets them may fail with
// the file unchanged (there is no other reason to fail here).
bool Writable(std::string_view section, const std::optional<std::string> &key, const std::optional<std::string> &value) {
    std::string_view s = Trim(section);
    if (s.empty() || HasLineEnd(s) || s.find(']') != std::string_view::npos) return false;
    if (!key) return true;
    std::string_view k = Trim(*key);
    if (k.empty() || HasLineEnd(k) || k.find('=') != std::string_view::npos || k.front() == '[' || k.front() == ';')
        return false;
    return !value || !HasLineEnd(*value);
}

// Names in a list buffer: zero-terminated, one more zero at the end.
std::vector<std::string> Names(const char *section) {
    static char buf[32767];
    int16_t n = GetPrivateProfileString(section, nullptr, "", buf, sizeof buf, kFile);
    if (n >= int16_t(sizeof buf - 2)) Fail("list does not fit; keep -max_len small");
    std::vector<std::string> out;
    for (const char *p = buf; *p; p += strlen(p) + 1) out.emplace_back(p);
    return out;
}

// Everything the profile functions show of the file: folded section name ->
// folded key -> value.
using Picture = std::map<std::string, std::map<std::string, std::string>>;

Picture Read() {
    Picture pic;
    static char value[32767], other[32767];
    for (const std::string &s : Names(nullptr)) {
        auto &keys = pic[Fold(s)];
        for (const std::string &k : Names(s.c_str())) {
            // Absent only when two different defaults both come back (the
            // file may hold either as a value).
            GetPrivateProfileString(s.c_str(), k.c_str(), "\x01", other, sizeof other, kFile);
            GetPrivateProfileString(s.c_str(), k.c_str(), "\x02", value, sizeof value, kFile);
            if (!strcmp(other, "\x01") && !strcmp(value, "\x02")) Fail("a listed key reads as absent", s + " / " + k);
            keys[Fold(k)] = value;
        }
    }
    return pic;
}

std::string Bytes() {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Store(std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

struct Edit {
    char kind = 'w';
    std::string section;
    std::optional<std::string> key, value;
};

std::string Unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    return out;
}

// Splits a line at unescaped '|'.
std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            out.back() += line[i];
            out.back() += line[++i];
        } else if (line[i] == '|') {
            out.emplace_back();
        } else {
            out.back() += line[i];
        }
    }
    // The profile functions take zero-terminated texts.
    for (std::string &f : out) f = Unescape(f).c_str();
    return out;
}

std::vector<Edit> ParseEdits(std::string_view text) {
    std::vector<Edit> edits;
    while (!text.empty() && edits.size() < 8) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        std::vector<std::string> f = Fields(line);
        if (f.size() < 2 || f[0].size() != 1) continue;
        Edit e;
        e.kind = f[0][0];
        e.section = f[1];
        if (e.kind == 'w' && f.size() >= 4) e.key = f[2], e.value = f[3];
        else if (e.kind == 'k' && f.size() >= 3) e.key = f[2];
        else if (e.kind != 's') continue;
        edits.push_back(std::move(e));
    }
    return edits;
}

bool StartsWithMark(const std::string &b) { return b.compare(0, 3, "\xEF\xBB\xBF") == 0; }

// One edit, checked against was, the picture of the file before it; the
// picture after it goes back in was.
void Check(const Edit &e, Picture &was) {
    std::string before = Bytes();

    BOOL ok = WritePrivateProfileString(e.section.c_str(), e.key ? e.key->c_str() : nullptr,
                                        e.value ? e.value->c_str() : nullptr, kFile);
    std::string after = Bytes();
    Picture now = Read();
    struct Next {
        Picture &was, &now;
        ~Next() { was = std::move(now); }
    } next{was, now};
    if (!ok) {
        if (Writable(e.section, e.key, e.value)) Fail("a write the rules accept failed", e.section);
        if (after != before) Fail("a failed edit changed the file");
        return;
    }
    if (!Writable(e.section, e.key, e.value)) Fail("a write the rules refuse succeeded", e.section);
    if (StartsWithMark(before) && !StartsWithMark(after)) Fail("the byte-order mark went");

    std::string section = Fold(Trim(e.section));
    std::string key = e.key ? Fold(Trim(*e.key)) : "";
    auto edited = [&](const std::string &s, const std::string &k) { return s == section && (!e.key || k == key); };

    if (e.value) {
        auto s = now.find(section);
        if (s == now.end() || !s->second.count(key)) Fail("a written key is not there", section + " / " + key);
        if (s->second.at(key) != AsRead(*e.value)) Fail("a written key reads otherwise", s->second.at(key));
    } else if (e.key) {
        if (now.count(section) && now.at(section).count(key)) Fail("a deleted key is still there", key);
    } else if (now.count(section)) {
        Fail("a deleted section is still there", section);
    }

    // Every other key as before, none more, none fewer; no other section
    // came or went.
    auto all = was;
    for (const auto &[s, keys] : now) all[s].insert(keys.begin(), keys.end());
    for (const auto &[s, keys] : all) {
        if (s != section && was.count(s) != now.count(s)) Fail("a section came or went", s);
        for (const auto &[k, unused] : keys) {
            if (edited(s, k)) continue;
            auto find = [&, s = s, k = k](const Picture &p) -> const std::string * {
                auto ps = p.find(s);
                if (ps == p.end()) return nullptr;
                auto pk = ps->second.find(k);
                return pk == ps->second.end() ? nullptr : &pk->second;
            };
            const std::string *old = find(was), *fresh = find(now);
            if (!old || !fresh) Fail(old ? "a key went" : "a key came", s + " / " + k);
            if (*old != *fresh) Fail("another key changed", s + " / " + k);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // A folder of its own, in memory where there is one: every write syncs.
    std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm/solvane-fuzz-XXXXXX" : "/tmp/solvane-fuzz-XXXXXX";
    if (!mkdtemp(dir.data())) Fail("mkdtemp");
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    folder = dir;
    atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    path = dir + "/solvane/control.ini";
    // The folder is made by the first write.
    WritePrivateProfileString("x", "x", "x", kFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view input(reinterpret_cast<const char *>(data), size);
    std::vector<Edit> edits;
    std::string_view file = input;
    size_t split = input.find("\n==\n");
    if (input.substr(0, 3) == "==\n") split = 0, file = input.substr(3);
    else if (split != std::string_view::npos) edits = ParseEdits(input.substr(0, split)), file = input.substr(split + 4);
    if (split == std::string_view::npos) {
        edits = {{'w', "ScreenSaver", "Password", "P4SS"},
                 {'w', "ScreenSaver.Solvane", "Solvane", "8"},
                 {'k', "ScreenSaver.Solvane", "Refresh Speed", std::nullopt},
                 {'s', "ScreenSaver", std::nullopt, std::nullopt}};
    }
    Store(file);
    Picture picture = Read();
    if (Read() != picture) Fail("two reads differ");
    for (const Edit &e : edits) Check(e, picture);
    return 0;
}
