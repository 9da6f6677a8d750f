// The #include lines of the tree's files, checked against a rule: the tests
// that keep a layer from reaching into another.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Why an include is refused, or empty when it is allowed: the name between
// the brackets or the quotes, and whether it was quoted.
using IncludeRule = std::string (*)(const std::string &name, bool quoted);

// Each include of the file that the rule refuses, as "file:line: name: why".
std::vector<std::string> RefusedIncludes(const std::filesystem::path &file, IncludeRule rule);

// The .cpp and .h files in a folder and the folders below it.
std::vector<std::filesystem::path> SourcesBelow(const std::filesystem::path &dir);

}  // namespace testsupport
