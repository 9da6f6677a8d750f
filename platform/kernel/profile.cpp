// Private profile files: the "[section]" / "key=value" text files of
// Windows, read anew on every call and rewritten atomically on every change.
//
// Syntax, as read:
// - A UTF-8 byte-order mark at the very start is not part of the text (an
//   editor may have added it); a write keeps it.
// - Lines end in LF, CRLF or CR; a file may mix them. Blanks (space, tab)
//   around section names, keys and values do not count.
// - A line whose first non-blank is '[' starts a section; its name runs to
//   the first ']' (or the line end) and anything after the ']' is ignored.
// - A line whose first non-blank is ';' is a comment. A line without '=' is
//   ignored, as are keys before the first section.
// - "key=value" splits at the first '='. A value in matching single or double
//   quotes reads without them. There are no comments after a value.
// - Names compare through the Windows-1252 upper-case table. Of sections with
//   one name only the first counts, and within it the first of keys with one
//   name; reads and writes agree on that.
//
// Writes change only the bytes they must. A new key goes right after the last
// key line of its section (so comments and blank lines that end the section
// stay behind it), a new section at the end of the file after a blank line,
// both with the line end that the file already uses (CRLF in a new file).
// Deleting a key removes every line of it in that first section, deleting a
// section removes every section of that name, so a read afterwards gives the
// default instead of uncovering a duplicate.
//
// Names and texts that would change the file's structure when written are
// refused: a key with '=' or a line end, or starting with '[' or ';', a
// section with ']' or a line end, an empty name, a value with a line end.
// Otherwise a value such as "x\r\nPassword=..." would plant a key of its own.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/kernel/ansi_case.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile_file.h"
#include "platform/kernel/profile_override.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The length of a UTF-8 byte-order mark at the start of text, or 0.
size_t MarkLength(std::string_view text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    return text.substr(0, kMark.size()) == kMark ? kMark.size() : 0;
}
std::string_view WithoutMark(std::string_view text) { return text.substr(MarkLength(text)); }

enum class LineKind { Other, Section, Key };

struct Line {
    size_t start = 0;     // first byte
    size_t end = 0;       // end of the text, before the line end
    size_t next = 0;      // first byte of the next line
    LineKind kind = LineKind::Other;
    std::string_view name;  // section name or key, trimmed
    size_t valueStart = 0;  // Key: where the value's text begins (blanks skipped)
};

// Walks a file's lines in order, classifying each.
class Scanner {
public:
    explicit Scanner(std::string_view text, size_t from = 0) : text_(text), pos_(from) {}

    // Moves on to the line that starts at pos (never back), keeping what the
    // scanner knows of the text ahead.
    void Seek(size_t pos) { pos_ = pos; }

    bool Next(Line &line) {
        if (pos_ >= text_.size()) return false;
        line = Line{};
        line.start = pos_;
        line.end = LineEnd(pos_);
        size_t i = line.end;
        if (i < text_.size()) i += (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') ? 2 : 1;
        line.next = pos_ = i;
        Classify(line);
        return true;
    }

private:
    // The first CR or LF from pos on. The next LF is remembered, so a file
    // of CR lines is not searched to its end for every line.
    size_t LineEnd(size_t pos) {
        const char *base = text_.data();
        size_t size = text_.size();
        if (!haveLf_ || nextLf_ < pos) {
            haveLf_ = true;
            const void *lf = memchr(base + pos, '\n', size - pos);
            nextLf_ = lf ? static_cast<size_t>(static_cast<const char *>(lf) - base) : size;
        }
        const void *cr = memchr(base + pos, '\r', nextLf_ - pos);
        return cr ? static_cast<size_t>(static_cast<const char *>(cr) - base) : nextLf_;
    }

    void Classify(Line &line) const {
        std::string_view s = text_.substr(line.start, line.end - line.start);
        size_t first = 0;
        while (first < s.size() && IsBlank(s[first])) ++first;
        if (first == s.size() || s[first] == ';') return;
        if (s[first] == '[') {
            std::string_view inside = s.substr(first + 1);
            size_t close = inside.find(']');
            line.kind = LineKind::Section;
            line.name = Trim(inside.substr(0, close));
            return;
        }
        size_t eq = s.find('=');
        if (eq == std::string_view::npos) return;
        line.kind = LineKind::Key;
        line.name = Trim(s.substr(0, eq));
        size_t v = eq + 1;
        while (v < s.size() && IsBlank(s[v])) ++v;
        line.valueStart = line.start + (v == s.size() ? eq + 1 : v);
    }

    std::string_view text_;
    size_t pos_ = 0;
    size_t nextLf_ = 0;  // the next LF (or the end), once haveLf_
    bool haveLf_ = false;
};

// A value as the program sees it: trimmed, out of matching quotes, and cut
// at a NUL byte, which no zero-terminated text can carry.
std::string_view ValueOf(std::string_view text, const Line &line) {
    std::string_view v = Trim(text.substr(line.valueStart, line.end - line.valueStart));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    size_t nul = v.find('\0');
    return nul == std::string_view::npos ? v : v.substr(0, nul);
}

// The start of the header line of the first section named section, or npos.
// Only the '[' characters that begin a line are looked at, so the key lines
// of other sections cost no more than the search for '['. One scanner serves
// every header, so its look-ahead for the next LF is made once for the whole
// file, not once per section (which made files of CR lines quadratic).
size_t FindSection(std::string_view text, std::string_view section) {
    Scanner scan(text);
    for (size_t at = text.find('['); at != std::string_view::npos; at = text.find('[', at + 1)) {
        size_t start = at;
        while (start > 0 && IsBlank(text[start - 1])) --start;
        if (start > 0 && !IsLineEnd(text[start - 1])) continue;
        scan.Seek(start);
        Line line;
        scan.Next(line);
        if (platform::AnsiSameName(line.name, section)) return start;
        at = line.end;
    }
    return std::string_view::npos;
}

// Calls visit for each key line of the first section named section, until
// visit returns false.
template <typename Visit>
void ForEachKey(std::string_view text, std::string_view section, Visit visit) {
    size_t header = FindSection(text, section);
    if (header == std::string_view::npos) return;
    Scanner scan(text, header);
    Line line;
    scan.Next(line);
    while (scan.Next(line) && line.kind != LineKind::Section)
        if (line.kind == LineKind::Key && !visit(line)) return;
}

// The value of key in the first section of that name; false when either is
// absent.
bool FindValue(std::string_view text, std::string_view section, std::string_view key, std::string_view &value) {
    bool found = false;
    ForEachKey(text, section, [&](const Line &line) {
        if (!platform::AnsiSameName(line.name, key)) return true;
        value = ValueOf(text, line);
        found = true;
        return false;
    });
    return found;
}

// Section names (section empty) or the keys of the first section named
// section, each once, in file order.
std::vector<std::string_view> ListNames(std::string_view text, const char *section) {
    std::vector<std::string_view> names;
    std::unordered_set<std::string> seen;
    auto add = [&](std::string_view name) {
        if (name.empty() || name.find('\0') != std::string_view::npos) return;  // would end the list early
        std::string folded(name);
        for (char &c : folded) c = static_cast<char>(platform::AnsiUpperChar(static_cast<uint8_t>(c)));
        if (seen.insert(std::move(folded)).second) names.push_back(name);
    };
    if (section) {
        ForEachKey(text, Trim(section), [&](const Line &line) {
            add(line.name);
            return true;
        });
    } else {
        Scanner scan(text);
        Line line;
        while (scan.Next(line))
            if (line.kind == LineKind::Section) add(line.name);
    }
    return names;
}

// The line end the file already uses; CRLF when it has none yet.
std::string_view LineEndOf(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') return "\n";
        if (text[i] == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? "\r\n" : "\r";
    }
    return "\r\n";
}

struct Range {
    size_t start, end;
};

// Removes ranges, given in order and apart, in one pass over the text: a
// file may hold a very great many duplicates of what is deleted.
void Erase(std::string &text, const std::vector<Range> &ranges) {
    if (ranges.empty()) return;
    size_t to = ranges[0].start;
    for (size_t i = 0; i < ranges.size(); ++i) {
        size_t from = ranges[i].end;
        size_t until = i + 1 < ranges.size() ? ranges[i + 1].start : text.size();
        std::copy(text.begin() + from, text.begin() + until, text.begin() + to);  // to < from: a move left
        to += until - from;
    }
    text.resize(to);
}

void DeleteSection(std::string &text, std::string_view section) {
    std::vector<Range> ranges;
    Scanner scan(text);
    Line line;
    bool inside = false;
    while (scan.Next(line)) {
        if (line.kind != LineKind::Section) continue;
        if (inside) ranges.back().end = line.start;
        inside = platform::AnsiSameName(line.name, section);
        if (inside) ranges.push_back({line.start, text.size()});
    }
    Erase(text, ranges);
}

void DeleteKey(std::string &text, std::string_view section, std::string_view key) {
    std::vector<Range> ranges;
    Scanner scan(text);
    Line line;
    bool inside = false;
    while (scan.Next(line)) {
        if (line.kind == LineKind::Section) {
            if (inside) break;
            inside = platform::AnsiSameName(line.name, section);
        } else if (inside && line.kind == LineKind::Key && platform::AnsiSameName(line.name, key)) {
            ranges.push_back({line.start, line.next});
        }
    }
    Erase(text, ranges);
}

void SetKey(std::string &text, std::string_view section, std::string_view key, std::string_view value) {
    std::string_view eol = LineEndOf(text);
    Scanner scan(text);
    Line line;
    bool inside = false, found = false, lastBlank = true;
    size_t anchor = 0;  // end of the section's last key line (or of its header)
    while (scan.Next(line)) {
        lastBlank = Trim(std::string_view(text).substr(line.start, line.end - line.start)).empty();
        if (line.kind == LineKind::Section) {
            if (inside) break;
            inside = platform::AnsiSameName(line.name, section);
            if (inside) found = true, anchor = line.end;
        } else if (inside && line.kind == LineKind::Key) {
            if (platform::AnsiSameName(line.name, key)) {
                text.replace(line.valueStart, line.end - line.valueStart, value);
                return;
            }
            anchor = line.end;
        }
    }
    std::string entry;
    if (found) {
        // Inserted before the anchor line's own line end, so the new line
        // takes that one and gets a fresh one in front.
        entry.append(eol).append(key).append("=").append(value);
        text.insert(anchor, entry);
        return;
    }
    if (!text.empty() && !IsLineEnd(text.back())) entry.append(eol);
    if (!lastBlank) entry.append(eol);  // a blank line between sections
    entry.append("[").append(section).append("]").append(eol);
    entry.append(key).append("=").append(value).append(eol);
    text.append(entry);
}

// Whether a text stores a password: the screen savers' shared one, or any
// other under a key of that name. Its scrambled form can be undone, so a
// file that holds one is for its owner's eyes only.
bool HoldsPassword(std::string_view text) {
    bool found = false;
    for (Scanner lines(text); !found;) {
        Line line;
        if (!lines.Next(line)) break;
        found = line.kind == LineKind::Key && platform::AnsiSameName(line.name, "Password");
    }
    return found;
}

bool HasLineEnd(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool WritableSection(std::string_view s) { return !s.empty() && !HasLineEnd(s) && s.find(']') == std::string_view::npos; }

bool WritableKey(std::string_view k) {
    return !k.empty() && !HasLineEnd(k) && k.find('=') == std::string_view::npos && k.front() != '[' && k.front() != ';';
}

void CopyOut(std::string_view text, LPSTR buffer, int16_t bufferSize, int16_t &count) {
    size_t n = std::min(text.size(), static_cast<size_t>(bufferSize - 1));
    memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    count = static_cast<int16_t>(n);
}

// Names one after another, each zero-terminated, and one more zero after the
// last. When they do not fit, the last one is cut so that the buffer still
// ends in two zeros, and the count is bufferSize - 2, as in Windows.
int16_t CopyList(const std::vector<std::string_view> &names, LPSTR buffer, int16_t bufferSize) {
    size_t size = static_cast<size_t>(bufferSize), pos = 0;
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    for (std::string_view name : names) {
        if (pos + name.size() + 2 > size) {
            if (pos + 2 > size) {  // room for the list's final zero only
                buffer[size - 1] = '\0';
                return static_cast<int16_t>(size - 2);
            }
            size_t n = size - 2 - pos;
            memcpy(buffer + pos, name.data(), n);
            buffer[size - 2] = buffer[size - 1] = '\0';
            return static_cast<int16_t>(size - 2);
        }
        memcpy(buffer + pos, name.data(), name.size());
        pos += name.size();
        buffer[pos++] = '\0';
    }
    buffer[pos] = '\0';
    if (pos == 0) buffer[1] = '\0';
    return static_cast<int16_t>(pos);
}

}  // namespace

// A key that is present reads as its text, even when that is empty; only an
// absent file, section or key gives the default, less its trailing blanks
// as in Windows. A null key lists the keys of the section and a null
// section lists the sections.
int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int16_t bufferSize,
                                LPCSTR file) {
    if (!buffer || bufferSize <= 0) return 0;
    std::string contents;
    bool loaded = platform::LoadProfileFile(file, contents);
    std::string_view text = WithoutMark(contents);
    if (!section || !key) return CopyList(loaded ? ListNames(text, section) : std::vector<std::string_view>{}, buffer, bufferSize);
    std::string_view value;
    if (!platform::FindProfileOverride(section, key, value) && (!loaded || !FindValue(text, Trim(section), Trim(key), value)))
        value = TrimEnd(defaultText ? defaultText : "");
    int16_t count;
    CopyOut(value, buffer, bufferSize, count);
    return count;
}

// The leading decimal digits of the value, after an optional sign, modulo
// 65536 as the 16-bit result wraps; a value without them reads as 0.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue, LPCSTR file) {
    std::string text;
    std::string_view value;
    if (!section || !key ||
        (!platform::FindProfileOverride(section, key, value) &&
         (!platform::LoadProfileFile(file, text) || !FindValue(WithoutMark(text), Trim(section), Trim(key), value))))
        return static_cast<UINT>(defaultValue);
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    UINT result = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        result = static_cast<UINT>(result * 10u + static_cast<UINT>(value[i] - '0'));
    return negative ? static_cast<UINT>(0u - result) : result;
}

// A null text deletes the key, a null key the whole section; all three null
// only asks to flush a cache of writes, and there is none.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR file) {
    if (!section) return !key && !text ? TRUE : FALSE;
    std::string_view sectionName = Trim(section);
    std::string_view keyName = key ? Trim(key) : std::string_view();
    if (!WritableSection(sectionName) || (key && !WritableKey(keyName)) || (key && text && HasLineEnd(text)))
        return FALSE;

    bool ok = platform::RewriteProfileFile(file, [&](std::string &contents) {
        size_t mark = MarkLength(contents);
        std::string body = contents.substr(mark);
        if (!key) DeleteSection(body, sectionName);
        else if (!text) DeleteKey(body, sectionName, keyName);
        else SetKey(body, sectionName, keyName, text);
        contents.replace(mark, std::string::npos, body);
        return HoldsPassword(body);
    });
    return ok ? TRUE : FALSE;
}
