// Help files of our own: plain text of numbered topics, each with a title,
// paragraphs and links to other topics.
//
//   # a comment line
//   .topic 9000 Password settings
//   A paragraph runs over lines until a blank line. A link reads
//   {1|the contents} and shows its text.
//
// The first topic of the file is its contents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::help {

struct Run {
    std::string text;      // Windows-1252
    int32_t link = -1;     // the topic it leads to, -1: plain text
};

struct Topic {
    int32_t number = 0;
    std::string title;
    std::vector<std::vector<Run>> paragraphs;
};

struct HelpFile {
    std::vector<Topic> topics;
    const Topic *Find(int32_t number) const;   // null when absent
};

// Reads the text; false when it holds no topic at all. Lines before the
// first topic, unknown directives and broken links are kept as text, so a
// damaged file still shows what it can.
bool ParseHelpFile(const std::string &text, HelpFile *out);

}  // namespace platform::help
