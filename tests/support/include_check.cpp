/*
 * Scans sources as plain text without preprocessing, so an include inside an inactive #if block is
 * checked too.
 */
#include "tests/support/include_check.h"

#include <fstream>
#include <regex>

namespace testsupport {

std::vector<std::string> RefusedIncludes(const std::filesystem::path &file, IncludeRule rule) {
    // Group 1 keeps the opening delimiter, group 2 the name; the anchor skips lines starting with
    // //.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    // The count advances on skipped lines too, so n stays the real line number.
    for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (!std::regex_search(line, m, kInclude)) continue;
        std::string why = rule(m[2], m[1] == "\"");
        if (!why.empty()) out.push_back(file.string() + ":" + std::to_string(n) + ": " + m[2].str() + ": " + why);
    }
    return out;
}

std::vector<std::filesystem::path> SourcesBelow(const std::filesystem::path &dir) {
    std::vector<std::filesystem::path> out;
    // Throws if dir cannot be opened; the order of entries is unspecified.
    for (const std::filesystem::directory_entry &e : std::filesystem::recursive_directory_iterator(dir)) {
        std::string ext = e.path().extension().string();
        if (ext == ".cpp" || ext == ".h") out.push_back(e.path());
    }
    return out;
}

}  // namespace testsupport
