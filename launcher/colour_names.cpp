// Colours as a screen-saver daemon's settings write them: "#rrggbb", "#rgb"
// or a name from the X colour database. The database is read from its file,
// so no display is needed: the start-up resolves the colour before the
// display opens, and a name that X would not know is refused there.
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include "launcher/options.h"

namespace shell {

const char *const kRgbFile = "/usr/share/X11/rgb.txt";

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

uint32_t ColorRef(unsigned r, unsigned g, unsigned b) { return r | g << 8 | b << 16; }

bool ParseHex(std::string_view hex, uint32_t &colorref) {
    if (hex.size() != 3 && hex.size() != 6) return false;
    unsigned v[6];
    for (size_t i = 0; i < hex.size(); ++i) {
        int d = HexDigit(hex[i]);
        if (d < 0) return false;
        v[i] = unsigned(d);
    }
    if (hex.size() == 3) colorref = ColorRef(v[0] * 17, v[1] * 17, v[2] * 17);  // "#abc" is "#aabbcc"
    else colorref = ColorRef(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
    return true;
}

// X compares colour names without case and without blanks: "light blue",
// "LightBlue" and "lightblue" are one colour.
std::string Folded(std::string_view name) {
    std::string out;
    for (char c : name)
        if (c != ' ' && c != '\t') out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Lines of the database are "R G B<blanks>name"; lines starting with '!'
// are comments.
bool LookUp(const std::string &wanted, const char *rgbFile, uint32_t &colorref, bool &opened) {
    FILE *f = std::fopen(rgbFile, "r");
    opened = f != nullptr;
    if (!f) return false;
    char line[256];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) {
        unsigned r, g, b;
        int used = 0;
        if (line[0] == '!' || std::sscanf(line, "%u %u %u %n", &r, &g, &b, &used) != 3 || !used) continue;
        std::string name(line + used);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        if (r > 255 || g > 255 || b > 255 || Folded(name) != wanted) continue;
        colorref = ColorRef(r, g, b);
        found = true;
    }
    std::fclose(f);
    return found;
}

}  // namespace

bool ParseColour(const char *text, const char *rgbFile, uint32_t &colorref, std::string &why) {
    std::string_view t = text ? text : "";
    if (!t.empty() && t[0] == '#') {
        if (ParseHex(t.substr(1), colorref)) return true;
        why = QuotedForMessage(t) + " is not a colour (#rrggbb or #rgb)";
        return false;
    }
    std::string wanted = Folded(t);
    bool opened = false;
    if (!wanted.empty() && LookUp(wanted, rgbFile, colorref, opened)) return true;
    if (!wanted.empty() && !opened)
        why = "no colour names: cannot read " + std::string(rgbFile) + " (give the colour as #rrggbb)";
    else
        why = QuotedForMessage(t) + " is not a colour name (or #rrggbb)";
    return false;
}

}  // namespace shell
