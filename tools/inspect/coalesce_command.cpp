// solvane-inspect coalesce: rectangles from stdin, one "left top right
// bottom" per line, added in order to an update list and merged; prints the
// list from its head in the same form.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "animation/update_list.h"
#include "tools/inspect/inspect.h"

namespace inspect {
namespace {

// Four whitespace-separated 16-bit integers and nothing else.
bool ParseRect(const std::string &line, RECT *r) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line + " ") {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!word.empty()) words.push_back(word), word.clear();
        } else {
            word += c;
        }
    }
    if (words.size() != 4) return false;
    int16_t v[4];
    for (int k = 0; k < 4; ++k) {
        int64_t n;
        if (!ParseInteger(words[k].c_str(), &n) || n < INT16_MIN || n > INT16_MAX) return false;
        v[k] = int16_t(n);
    }
    *r = RECT{v[0], v[1], v[2], v[3]};
    return true;
}

}  // namespace

int CoalesceCommand(int argc, char **argv, std::string &out) {
    if (argc != 1) return UsageError("coalesce takes no arguments; it reads stdin");

    std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    UpdateNode *list = nullptr;
    int rc = kOk;

    // Every line must hold a rectangle, blank ones included; only the
    // newline that ends the last line opens no further line.
    size_t start = 0;
    for (int lineNo = 1; start < input.size(); ++lineNo) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        RECT r;
        if (!ParseRect(input.substr(start, end - start), &r)) {
            rc = Fail("line " + std::to_string(lineNo) + ": expected four integers -32768..32767: left top right bottom");
            break;
        }
        if (!AddUpdateRect(&list, &r)) {
            rc = Fail("line " + std::to_string(lineNo) + ": out of memory for the update list");
            break;
        }
        start = end + 1;
    }

    if (rc == kOk) {
        CoalesceUpdateList(&list);
        for (const UpdateNode *n = list; n; n = n->next) {
            char line[64];
            snprintf(line, sizeof line, "%d %d %d %d\n", n->rect.left, n->rect.top, n->rect.right, n->rect.bottom);
            out += line;
        }
    }
    ClearUpdateList(&list);
    return rc;
}

}  // namespace inspect
