// The help file reader.
#include "platform/help/help_file.h"

#include <cstdlib>

namespace platform::help {
namespace {

// Topic files are small; a larger one is not a help file of ours.
constexpr size_t kMaxFileSize = 1u << 20;
constexpr size_t kMaxTitle = 200;

bool IsBlank(const std::string &line) {
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

std::string Trimmed(const std::string &s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// ".topic N Title": N a decimal number, the rest the title.
bool ParseTopicLine(const std::string &line, Topic *topic) {
    static const char kDirective[] = ".topic";
    if (line.compare(0, sizeof kDirective - 1, kDirective) != 0) return false;
    const char *p = line.c_str() + sizeof kDirective - 1;
    // A blank must follow the directive, so ".topics 5" and ".topic5" are not topic lines.
    if (*p != ' ' && *p != '\t') return false;
    char *end = nullptr;
    long n = std::strtol(p, &end, 10);
    // end equals p when strtol found no digits. A rejected line is not lost, as ParseHelpFile goes
    // on to treat it as paragraph text.
    if (end == p || n < 0 || n > 0x7FFFFFFF) return false;
    topic->number = int32_t(n);
    topic->title = Trimmed(end).substr(0, kMaxTitle);
    return true;
}

// Splits a paragraph's text into plain runs and links "{N|text}". A brace
// that does not open a well-formed link is plain text.
std::vector<Run> ParseRuns(const std::string &text) {
    std::vector<Run> runs;
    std::string plain;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            // In "See {1|the contents}." the brace is at 4, the bar at 6 and the closing brace at
            // 19. That gives the plain run "See ", a run "the contents" with link 1, and the plain
            // run ".".
            size_t bar = text.find('|', i);
            size_t close = text.find('}', i);
            if (bar != std::string::npos && close != std::string::npos && bar < close && bar > i + 1) {
                std::string number = text.substr(i + 1, bar - i - 1);
                char *end = nullptr;
                long n = std::strtol(number.c_str(), &end, 10);
                if (*end == '\0' && n >= 0 && n <= 0x7FFFFFFF && close > bar + 1) {
                    if (!plain.empty()) runs.push_back(Run{plain, -1});
                    plain.clear();
                    runs.push_back(Run{text.substr(bar + 1, close - bar - 1), int32_t(n)});
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only this one character is taken as plain, so after a brace that opens no link the scan
        // still finds a well-formed link further on.
        plain += text[i++];
    }
    if (!plain.empty()) runs.push_back(Run{plain, -1});
    return runs;
}

}  // namespace

const Topic *HelpFile::Find(int32_t number) const {
    // When two topics share a number, the earlier one in the file wins.
    for (const Topic &t : topics)
        if (t.number == number) return &t;
    return nullptr;
}

bool ParseHelpFile(const std::string &input, HelpFile *out) {
    *out = HelpFile{};
    std::string text = input.substr(0, kMaxFileSize);
    std::string paragraph;
    // Points into out->topics, whose elements may move when it grows. It is therefore set again
    // right after each push_back, and flush runs before that, while the pointer still holds.
    Topic *current = nullptr;
    auto flush = [&] {
        if (current && !paragraph.empty()) current->paragraphs.push_back(ParseRuns(paragraph));
        paragraph.clear();
    };
    size_t pos = 0;
    // The last line needs no newline: pos then becomes size + 1, which ends the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Skipped before the blank test, so a comment between two lines of a paragraph does not
        // split it.
        if (!line.empty() && line[0] == '#') continue;
        Topic topic;
        if (ParseTopicLine(line, &topic)) {
            flush();
            out->topics.push_back(topic);
            current = &out->topics.back();
            continue;
        }
        if (IsBlank(line)) {
            flush();
            continue;
        }
        if (!paragraph.empty()) paragraph += ' ';
        paragraph += Trimmed(line);
    }
    flush();
    return !out->topics.empty();
}

}  // namespace platform::help
