// The clipboard: the open/empty/set/get rules, the host's clipboard in
// UTF-8 behind CF_TEXT, a clipboard of the process when the host has none,
// and the blocks it owns freed when it changes and when the platform stops.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/backend/headless.h"
#include "platform/kernel/testing.h"
#include "platform/user/startup.h"
#include "platform/win16.h"

namespace {

namespace headless = platform::headless;

HGLOBAL Block(const char *text) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, DWORD(std::strlen(text) + 1));
    std::strcpy(static_cast<char *>(GlobalLock(mem)), text);
    GlobalUnlock(mem);
    return mem;
}

std::string Read(HANDLE mem) {
    const char *p = static_cast<const char *>(GlobalLock(mem));
    std::string s = p ? p : "";
    GlobalUnlock(mem);
    return s;
}

class ClipboardTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        blocks = platform::testing::LiveGlobalBlocks();
        host = *platform::backend::Headless();
        if (!GetParam()) {
            host.SetClipboardText = nullptr;
            host.GetClipboardText = nullptr;
        }
        headless::Configure(64, 48);
        std::string why;
        ASSERT_TRUE(platform::StartPlatform(&host, &why)) << why;
    }
    void TearDown() override {
        platform::StopPlatform();
        EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks) << "the clipboard's blocks are freed";
    }
    bool withHost() const { return GetParam(); }

    platform::backend::Display host{};
    size_t blocks = 0;
};

TEST_P(ClipboardTest, OpenSetGetAndEmpty) {
    HGLOBAL refused = Block("no");
    EXPECT_FALSE(SetClipboardData(CF_TEXT, refused)) << "closed";
    GlobalFree(refused);  // a refused block stays the caller's
    EXPECT_FALSE(GetClipboardData(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_FALSE(OpenClipboard(0)) << "one opener at a time";
    EXPECT_TRUE(EmptyClipboard());
    HGLOBAL text = Block("caf\xE9");
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    if (withHost()) {
        EXPECT_EQ(headless::Clipboard(), "caf\xC3\xA9");
    }
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));

    ASSERT_TRUE(OpenClipboard(0));
    HANDLE got = GetClipboardData(CF_TEXT);
    ASSERT_NE(got, 0);
    EXPECT_EQ(Read(got), "caf\xE9");
    // Setting text again frees the block set before.
    EXPECT_TRUE(SetClipboardData(CF_TEXT, Block("second")));
    EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "second");
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    if (withHost()) {
        EXPECT_EQ(headless::Clipboard(), "");
    }
}

// Without a host clipboard, what another program copied is not seen.
TEST_P(ClipboardTest, TextFromTheHost) {
    headless::SetClipboard("\xE2\x82\xAC 5 \xE4\xB8\xAD");  // "€ 5 中": the last is not in Windows-1252
    EXPECT_EQ(IsClipboardFormatAvailable(CF_TEXT), withHost());
    ASSERT_TRUE(OpenClipboard(0));
    HANDLE got = GetClipboardData(CF_TEXT);
    if (withHost()) {
        EXPECT_EQ(Read(got), "\x80 5 ");
    } else {
        EXPECT_EQ(got, 0);
    }
    CloseClipboard();
}

TEST_P(ClipboardTest, BlocksHeldAtStopAreFreed) {
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, Block("left behind"));
    GetClipboardData(CF_TEXT);
    // Not closed, not emptied: TearDown stops the platform and counts.
}

INSTANTIATE_TEST_SUITE_P(Hosts, ClipboardTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "HostClipboard" : "InProcess"; });

}  // namespace
