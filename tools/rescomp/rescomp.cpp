// solvane-rescomp: packs resource files into C++ byte arrays.
//
//   solvane-rescomp <out.cpp> <out.h> [-N NAME] [-I DIR] [SCRIPT FILE.rc] [TYPE NAME FILE] ...
//
// TYPE is BITMAP or ICON; NAME is a text name ("DEFAULT") or a number
// ("100"). A SCRIPT is a resource script whose DIALOG statements become
// dialog templates and whose STRINGTABLE the string table (dialog_script.h);
// -I names a folder where the files it includes are looked for. It writes a
// header declaring, for -N NAME (kSolvane when not given),
//     extern const platform::ResourceEntry NAMEResourceFiles[N];  // when N > 0
//     extern const platform::StringEntry NAMEStrings[M];          // when M > 0
//     extern const platform::ModuleResources NAMEResources;       // both tables
// and a source defining them, one entry per resource in the order given
// and the strings by id.
//
// A BITMAP file is a .bmp; its resource is the packed DIB, the file less its
// 14-byte file header, as the Windows resource compiler stores it. An ICON
// file is an .ico; its resource is the first image in it: a
// BITMAPINFOHEADER of twice the icon's height, the colour table, the
// pixels and the 1-bit AND mask. Files that are not what they claim to be
// stop the build here rather than reaching a program that trusts them.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/rescomp/dialog_script.h"

namespace {

struct Resource {
    std::string type;  // "BITMAP", "ICON" or "DIALOG"
    std::string name;
    std::string file;
    std::vector<uint8_t> data;
};

uint32_t Le32(const std::vector<uint8_t> &b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t> &b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

bool ReadFile(const std::string &path, std::vector<uint8_t> &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Checks a BITMAPINFOHEADER at `at` and returns the bytes of the DIB it
// starts (header, colour table, pixels), or 0 with a reason; `table` gets
// the bytes of header and colour table. An icon image keeps its pixels and
// its AND mask under one header of twice the height.
size_t CheckDib(const std::vector<uint8_t> &b, size_t at, size_t avail, bool icon, size_t &table, std::string &why) {
    if (avail < 40 || Le32(b, at) != 40) return why = "not a 40-byte BITMAPINFOHEADER", 0;
    int32_t width = int32_t(Le32(b, at + 4)), height = int32_t(Le32(b, at + 8));
    uint16_t planes = Le16(b, at + 12), bits = Le16(b, at + 14);
    uint32_t compression = Le32(b, at + 16), used = Le32(b, at + 32);
    if (width <= 0 || width > 4096 || height <= 0 || height > 4096) return why = "bad size (or top-down rows)", 0;
    if (planes != 1) return why = "planes is not 1", 0;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return why = "unsupported bit depth", 0;
    if (compression != 0) return why = "compressed (only BI_RGB is supported)", 0;
    uint32_t maxColours = bits <= 8 ? 1u << bits : 0;
    if (used > maxColours) return why = "more colours than the bit depth allows", 0;
    uint32_t colours = used ? used : maxColours;
    size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
    size_t size = table = 40 + size_t(colours) * 4;
    if (icon) {
        if (height != 2 * width) return why = "an icon image's height must count the pixels and the mask", 0;
        size_t maskStride = ((size_t(width) + 31) / 32) * 4;
        size += (stride + maskStride) * size_t(width);
    } else {
        size += stride * size_t(height);
        uint32_t sizeImage = Le32(b, at + 20);
        if (sizeImage != 0 && sizeImage != stride * size_t(height)) return why = "biSizeImage does not match the rows", 0;
    }
    if (size > avail) return why = "truncated", 0;
    return size;
}

bool Pack(Resource &r, std::string &why) {
    std::vector<uint8_t> file;
    if (!ReadFile(r.file, file)) return why = "cannot read the file", false;
    if (r.type == "BITMAP") {
        if (file.size() < 14 || file[0] != 'B' || file[1] != 'M') return why = "no BM file header", false;
        if (Le32(file, 2) != file.size()) return why = "bfSize is not the file's size", false;
        size_t table;
        size_t dib = CheckDib(file, 14, file.size() - 14, false, table, why);
        if (!dib) return false;
        // A packed DIB has its pixels right after the colour table.
        if (Le32(file, 10) != 14 + table) return why = "pixels do not follow the colour table", false;
        if (14 + dib != file.size()) return why = "bytes after the pixels", false;
        r.data.assign(file.begin() + 14, file.end());
        return true;
    }
    if (r.type == "ICON") {
        if (file.size() < 6 + 16 || Le16(file, 0) != 0 || Le16(file, 2) != 1 || Le16(file, 4) == 0)
            return why = "not an .ico file", false;
        size_t bytes = Le32(file, 6 + 8), offset = Le32(file, 6 + 12);
        if (offset > file.size() || bytes > file.size() - offset) return why = "image outside the file", false;
        size_t table;
        size_t dib = CheckDib(file, offset, bytes, true, table, why);
        if (!dib) return false;
        r.data.assign(file.begin() + long(offset), file.begin() + long(offset + dib));
        return true;
    }
    return why = "unknown type " + r.type + " (BITMAP or ICON)", false;
}

bool IsNumber(const std::string &s) {
    if (s.empty() || s.size() > 5) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return std::stoul(s) <= 0xFFFF;
}

std::string Generated(const char *what) {
    return std::string("// Generated by solvane-rescomp from resources/CMakeLists.txt: ") + what + ". Do not edit.\n";
}

std::string Header(const std::string &name, size_t n, size_t strings) {
    std::ostringstream o;
    o << Generated("the resource files") << "#pragma once\n\n#include \"platform/kernel/resource_table.h\"\n\n";
    if (n) o << "extern const platform::ResourceEntry " << name << "ResourceFiles[" << n << "];\n";
    if (strings) o << "extern const platform::StringEntry " << name << "Strings[" << strings << "];\n";
    o << "extern const platform::ModuleResources " << name << "Resources;\n";
    return o.str();
}

// A C++ string literal of Windows-1252 bytes: octal escapes (never more
// than three digits, unlike \x) for everything but printable ASCII.
std::string Literal(const std::string &text) {
    std::string o = "\"";
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            o += '\\';
            o += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            o += char(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\%03o", c);
            o += esc;
        }
    }
    return o + "\"";
}

std::string Source(const std::string &name, const std::vector<Resource> &resources,
                   const std::vector<rescomp::CompiledString> &strings, const std::string &headerName) {
    std::ostringstream o;
    o << Generated("the resource files' bytes") << "#include \"" << headerName << "\"\n\nnamespace {\n";
    for (size_t i = 0; i < resources.size(); ++i) {
        const Resource &r = resources[i];
        o << "\n// " << r.type << " " << r.name << " from " << r.file.substr(r.file.find_last_of('/') + 1) << "\n";
        o << "alignas(4) const uint8_t kData" << i << "[" << r.data.size() << "] = {";
        for (size_t k = 0; k < r.data.size(); ++k) o << (k % 24 ? "" : "\n   ") << ' ' << unsigned(r.data[k]) << ',';
        o << "\n};\n";
    }
    o << "\n}  // namespace\n";
    if (!strings.empty()) {
        o << "\n// STRINGTABLE\nconst platform::StringEntry " << name << "Strings[" << strings.size() << "] = {\n";
        for (const rescomp::CompiledString &s : strings) o << "    {" << s.id << ", " << Literal(s.text) << "},\n";
        o << "};\n";
    }
    // Constant data only, so the linker lays it out: valid before any
    // start-up code runs.
    o << "\nconst platform::ModuleResources " << name << "Resources = {\n    "
      << (resources.empty() ? "nullptr" : name + "ResourceFiles") << ", " << resources.size() << ",\n    "
      << (strings.empty() ? "nullptr" : name + "Strings") << ", " << strings.size() << ",\n};\n";
    if (resources.empty()) return o.str();
    o << "\nconst platform::ResourceEntry " << name << "ResourceFiles[" << resources.size() << "] = {\n";
    for (size_t i = 0; i < resources.size(); ++i) {
        const Resource &r = resources[i];
        const char *type = r.type == "BITMAP" ? "2 /* RT_BITMAP */" : r.type == "ICON" ? "3 /* RT_ICON */" : "5 /* RT_DIALOG */";
        if (IsNumber(r.name))
            o << "    {" << type << ", nullptr, " << r.name;
        else
            o << "    {" << type << ", \"" << r.name << "\", 0";
        o << ", kData" << i << ", " << r.data.size() << "},\n";
    }
    o << "};\n";
    return o.str();
}

bool WriteIfChanged(const std::string &path, const std::string &text) {
    std::vector<uint8_t> old;
    if (ReadFile(path, old) && std::string(old.begin(), old.end()) == text) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out.flush());
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: solvane-rescomp <out.cpp> <out.h> [-N NAME] [-I DIR] [SCRIPT FILE.rc] [TYPE NAME FILE] ...\n");
        return 2;
    }
    std::vector<Resource> resources;
    std::vector<rescomp::CompiledString> strings;
    std::vector<std::string> includeDirs;
    std::string name = "kSolvane";
    for (int i = 3; i < argc;) {
        std::string word = argv[i];
        if (word == "-N" && i + 1 < argc) {
            name = argv[i + 1];
            i += 2;
            continue;
        }
        if (word == "-I" && i + 1 < argc) {
            includeDirs.push_back(argv[i + 1]);
            i += 2;
            continue;
        }
        if (word == "SCRIPT" && i + 1 < argc) {
            std::string path = argv[i + 1], why;
            std::vector<uint8_t> text;
            std::vector<rescomp::CompiledDialog> dialogs;
            if (!ReadFile(path, text)) why = path + ": cannot read the file";
            else rescomp::CompileScript(std::string(text.begin(), text.end()), path, includeDirs, dialogs, strings, why);
            if (!why.empty()) {
                std::fprintf(stderr, "solvane-rescomp: %s\n", why.c_str());
                return 1;
            }
            for (rescomp::CompiledDialog &d : dialogs)
                resources.push_back(Resource{"DIALOG", d.name.empty() ? std::to_string(d.id) : d.name, path, std::move(d.data)});
            i += 2;
            continue;
        }
        if (i + 2 >= argc) {
            std::fprintf(stderr, "solvane-rescomp: %s: expected TYPE NAME FILE\n", argv[i]);
            return 2;
        }
        Resource r{argv[i], argv[i + 1], argv[i + 2], {}};
        bool nameOk = !r.name.empty() && r.name.find_first_of("\"\\") == std::string::npos;
        std::string why = nameOk ? "" : "a name must be non-empty, without quotes or backslashes";
        if (!nameOk || !Pack(r, why)) {
            std::fprintf(stderr, "solvane-rescomp: %s %s (%s): %s\n", r.type.c_str(), r.name.c_str(), r.file.c_str(),
                         why.c_str());
            return 1;
        }
        resources.push_back(std::move(r));
        i += 3;
    }
    std::sort(strings.begin(), strings.end(),
              [](const rescomp::CompiledString &a, const rescomp::CompiledString &b) { return a.id < b.id; });
    std::string headerPath = argv[2];
    // The source sits beside its header and includes it by its own name.
    std::string headerName = headerPath.substr(headerPath.find_last_of('/') + 1);
    if (!WriteIfChanged(headerPath, Header(name, resources.size(), strings.size())) ||
        !WriteIfChanged(argv[1], Source(name, resources, strings, headerName))) {
        std::fprintf(stderr, "solvane-rescomp: cannot write the output\n");
        return 1;
    }
    return 0;
}
