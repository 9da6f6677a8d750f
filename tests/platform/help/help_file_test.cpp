// The help file reader: topics, paragraphs, links, and damaged input.
#include <gtest/gtest.h>

#include "platform/help/help_file.h"

using platform::help::HelpFile;
using platform::help::ParseHelpFile;

// One input mixes CRLF and LF line ends and puts a # line before the first topic; the count of two
// topics shows that neither ends up as content.
TEST(HelpFile, TopicsParagraphsAndLinks) {
    HelpFile f;
    ASSERT_TRUE(ParseHelpFile("# comment\r\n.topic 1 Contents\r\nFirst line\r\n  goes on.\r\n\r\n"
                              "See {9000|the password} now.\n.topic 9000  Password \nText.\n",
                              &f));
    ASSERT_EQ(f.topics.size(), 2u);
    EXPECT_EQ(f.topics[0].number, 1);
    EXPECT_EQ(f.topics[0].title, "Contents");
    ASSERT_EQ(f.topics[0].paragraphs.size(), 2u);
    ASSERT_EQ(f.topics[0].paragraphs[0].size(), 1u);
    // The two source lines join with one space: the line break and the two leading blanks of "
    // goes on." collapse, and the blank line then ends the paragraph.
    EXPECT_EQ(f.topics[0].paragraphs[0][0].text, "First line goes on.");
    const auto &p = f.topics[0].paragraphs[1];
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].text, "See ");
    EXPECT_EQ(p[1].text, "the password");
    EXPECT_EQ(p[1].link, 9000);
    EXPECT_EQ(p[2].text, " now.");
    // The blanks on both sides of "  Password " are trimmed from the title.
    EXPECT_EQ(f.Find(9000)->title, "Password");
    EXPECT_EQ(f.Find(5), nullptr);
}

// What is not a well-formed link or topic line stays text; a file without
// any topic is refused.
TEST(HelpFile, DamagedInputStaysText) {
    // The first case holds four failed links: no number, no label, a number that is not digits,
    // and no closing brace. They merge with the blanks between them into one text run. A topic
    // number must also be plain digits in range, so -4 and 99999999999 leave those files without a
    // topic.
    struct Case {
        const char *text;
        bool parses;
        size_t runs;
    } cases[] = {
        {".topic 1 T\n{|x} {12|} {x|y} {3|open", true, 1},
        {".topic 1 T\n{4|ok}", true, 1},
        {"no topics here\n", false, 0},
        {".topicx 1 T\n", false, 0},
        {".topic -4 T\n", false, 0},
        {".topic 99999999999 T\n", false, 0},
        {"", false, 0},
    };
    for (const Case &c : cases) {
        HelpFile f;
        EXPECT_EQ(ParseHelpFile(c.text, &f), c.parses) << c.text;
        // The parse flag is tested first because topics[0] exists only after a successful parse;
        // for the refused cases the run count is not looked at.
        if (c.parses && !f.topics[0].paragraphs.empty()) {
            EXPECT_EQ(f.topics[0].paragraphs[0].size(), c.runs) << c.text;
        }
    }
}

TEST(HelpFile, ShippedFileHasContentsAndPasswordTopic) {
    HelpFile f;
    std::string path = std::string(SOLVANE_SOURCE_DIR) + "/resources/control.hlp";
    FILE *in = fopen(path.c_str(), "rb");
    // An assertion, so that the read loop below does not run on a null stream.
    ASSERT_NE(in, nullptr);
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in)) > 0) text.append(buf, n);
    fclose(in);
    ASSERT_TRUE(ParseHelpFile(text, &f));
    ASSERT_NE(f.Find(9000), nullptr);
    // Every link leads to a topic of the file.
    for (const auto &t : f.topics)
        for (const auto &p : t.paragraphs)
            for (const auto &r : p)
                if (r.link >= 0) {
                    // Plain text runs carry a negative link and are filtered out above, so topic
                    // number 0 would still count as a link target.
                    EXPECT_NE(f.Find(r.link), nullptr) << "topic " << t.number << " links to " << r.link;
                }
}
