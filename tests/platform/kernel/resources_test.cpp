// The kernel's resource functions over the program's own resource table.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/kernel/resource_table.h"
#include "platform/kernel/testing.h"
#include "resources/resources.h"
#include "settings/settings.h"
#include "shell/state.h"

namespace pt = platform::testing;

namespace {

// Each test starts with the program's table registered and ends with the platform's process-wide
// test switches reset, so a test may hide resources or make allocations fail without upsetting the
// next one.
class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before each test, not once, because one test replaces the table with null and
        // leaves it so.
        platform::RegisterModuleResources(&kSolvaneResources);
        instance = platform::ProgramInstance();
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT ends a test early, so the reset belongs here and not
        // at the end of the tests that hide a sheet or arm a failure.
        pt::ShowAllResources();
        pt::FailNthAllocation(0);
    }

    // Finds the linked-in entry by walking the table itself, so the tests have something to
    // compare with that does not come from FindResource. The match is exact in case. An unknown
    // name records a failure and still returns the first entry, because a reference must refer to
    // something; the table must therefore not be empty.
    const platform::ResourceEntry &Entry(const char *name) const {
        // Entries may have a null name, which strcmp must not be given, so that is tested first.
        for (size_t i = 0; i < kSolvaneResources.entryCount; ++i)
            if (kSolvaneResources.entries[i].name && std::strcmp(kSolvaneResources.entries[i].name, name) == 0)
                return kSolvaneResources.entries[i];
        ADD_FAILURE() << "no entry " << name;
        return kSolvaneResources.entries[0];
    }

    HINSTANCE instance = 0;
};

// A 40-byte header, 256 palette entries of 4 bytes and 28000 bytes after them: 40 + 1024 + 28000 =
// 29064.
constexpr DWORD kSheetBytes = 40 + 256 * 4 + 28000;

TEST_F(Resources, FindLoadLockSizeAndFreeRoundTrip) {
    // Blocks may be live already, so the count is compared with this one and not with zero.
    size_t before = pt::LiveGlobalBlocks();
    HRSRC res = FindResource(instance, "B1", RT_BITMAP);
    ASSERT_NE(res, 0);
    EXPECT_EQ(SizeofResource(instance, res), kSheetBytes);
    HGLOBAL mem = LoadResource(instance, res);
    ASSERT_NE(mem, 0);
    EXPECT_EQ(GlobalSize(mem), kSheetBytes);
    auto *bytes = static_cast<const uint8_t *>(LockResource(mem));
    ASSERT_NE(bytes, nullptr);
    const platform::ResourceEntry &e = Entry("B1");
    EXPECT_NE(bytes, e.data) << "the program gets a copy in global memory, not the linked-in bytes";
    EXPECT_EQ(std::memcmp(bytes, e.data, e.size), 0);
    GlobalUnlock(mem);
    EXPECT_EQ(FreeResource(mem), FALSE) << "FALSE: freed";
    EXPECT_EQ(FreeResource(mem), TRUE) << "a freed resource cannot be freed again";
    // Equal to the first count: the load left nothing behind, and the refused second free did not
    // lower the count again.
    EXPECT_EQ(pt::LiveGlobalBlocks(), before);
}

TEST_F(Resources, EachLoadIsABlockOfItsOwn) {
    HRSRC res = FindResource(instance, "DEFAULT", RT_BITMAP);
    // Both loads use one HRSRC. Were the handles equal, freeing the first would take the memory
    // away from whoever holds the second.
    HGLOBAL a = LoadResource(instance, res), b = LoadResource(instance, res);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    FreeResource(a);
    FreeResource(b);
}

// The saver keeps only the locked pointers of its sheets and releases them
// through GlobalHandle.
TEST_F(Resources, LockedPointersReleaseThroughGlobalHandle) {
    size_t before = pt::LiveGlobalBlocks();
    const char *names[] = {"DEFAULT", "B0", "B1", "B2", "B3"};
    void *locked[5];
    for (int i = 0; i < 5; ++i) {
        // The handles are dropped on purpose. A failure anywhere in the chain shows as a null
        // pointer at the end, since LoadResource answers 0 for handle 0 and LockResource answers
        // null for 0.
        locked[i] = LockResource(LoadResource(instance, FindResource(instance, names[i], RT_BITMAP)));
        ASSERT_NE(locked[i], nullptr) << names[i];
    }
    // One block for each sheet: finding and locking add none.
    EXPECT_EQ(pt::LiveGlobalBlocks(), before + 5);
    for (void *p : locked) {
        // GlobalHandle carries the handle in its low word, and the pointer alone is enough to get
        // it back.
        HGLOBAL h = LOWORD(GlobalHandle(p));
        ASSERT_NE(h, 0);
        GlobalUnlock(h);
        // GlobalFree returns 0 when the block is freed.
        EXPECT_EQ(GlobalFree(h), 0);
    }
    EXPECT_EQ(pt::LiveGlobalBlocks(), before);
}

// Equal handles mean the same entry was found. The last check keeps a lookup that gives one handle
// for every name from passing.
TEST_F(Resources, NamesCompareWithoutRegardToCase) {
    HRSRC upper = FindResource(instance, "DEFAULT", RT_BITMAP);
    ASSERT_NE(upper, 0);
    EXPECT_EQ(FindResource(instance, "default", RT_BITMAP), upper);
    EXPECT_EQ(FindResource(instance, "Default", RT_BITMAP), upper);
    EXPECT_EQ(FindResource(instance, "b3", RT_BITMAP), FindResource(instance, "B3", RT_BITMAP));
    EXPECT_NE(FindResource(instance, "B0", RT_BITMAP), FindResource(instance, "B3", RT_BITMAP));
}

// The refused cases each spoil a single part of a lookup, the instance, the name or the type, so a
// failing line tells which comparison slipped.
TEST_F(Resources, OnlyWhatTheModuleHasIsFound) {
    struct Case {
        const char *why;
        HINSTANCE instance;
        // Either may be a string or a number packed into the pointer by MAKEINTRESOURCE; a packed
        // number must not be read as text.
        LPCSTR name, type;
        bool found;
    };
    const HINSTANCE self = platform::ProgramInstance();
    const Case cases[] = {
        {"the icon by number", self, MAKEINTRESOURCE(100), RT_ICON, true},
        {"a sheet by name", self, "B0", RT_BITMAP, true},
        {"no fifth sheet", self, "B4", RT_BITMAP, false},
        {"a name is matched whole", self, "B", RT_BITMAP, false},
        {"a name is matched whole", self, "B00", RT_BITMAP, false},
        {"the right name of the wrong type", self, "DEFAULT", RT_ICON, false},
        {"the right number of the wrong type", self, MAKEINTRESOURCE(100), RT_BITMAP, false},
        {"a number is not a name", self, MAKEINTRESOURCE(2), RT_BITMAP, false},
        {"types are numbers", self, "B0", "BITMAP", false},
        {"no instance", 0, "B0", RT_BITMAP, false},
        {"another instance", HINSTANCE(self + 1), "B0", RT_BITMAP, false},
        {"no name", self, nullptr, RT_BITMAP, false},
    };
    for (const Case &c : cases) EXPECT_EQ(FindResource(c.instance, c.name, c.type) != 0, c.found) << c.why;
}

TEST_F(Resources, ForeignHandlesAreRefused) {
    HRSRC res = FindResource(instance, "B0", RT_BITMAP);
    ASSERT_NE(res, 0);
    // The resource handle is good here and only the instance is wrong, so loading must check the
    // instance for itself and not rely on FindResource having done so.
    EXPECT_EQ(LoadResource(0, res), 0);
    EXPECT_EQ(SizeofResource(HINSTANCE(instance + 1), res), 0u);
    EXPECT_EQ(LoadResource(instance, 0), 0);
    EXPECT_EQ(LoadResource(instance, HRSRC(res + 200)), 0) << "past the table";
    EXPECT_EQ(LoadResource(instance, HRSRC(0x0101)), 0) << "not a resource handle";
    EXPECT_EQ(LockResource(0), nullptr);
}

TEST_F(Resources, AHiddenSheetIsMissingAndTheOthersStay) {
    // Hidden under one spelling, the sheet must be missing under the other as well, because
    // lookups ignore case.
    pt::HideResource("B2");
    EXPECT_EQ(FindResource(instance, "B2", RT_BITMAP), 0);
    EXPECT_EQ(FindResource(instance, "b2", RT_BITMAP), 0);
    for (const char *name : {"DEFAULT", "B0", "B1", "B3"}) EXPECT_NE(FindResource(instance, name, RT_BITMAP), 0) << name;
    pt::ShowAllResources();
    EXPECT_NE(FindResource(instance, "B2", RT_BITMAP), 0);
}

TEST_F(Resources, LoadFailsWhenGlobalMemoryRunsOut) {
    HRSRC res = FindResource(instance, "B0", RT_BITMAP);
    // Armed after FindResource, so that the first allocation counted is the one made by
    // LoadResource.
    pt::FailNthAllocation(1);
    EXPECT_EQ(LoadResource(instance, res), 0);
}

TEST_F(Resources, NothingIsThereBeforeTheTableIsRegistered) {
    platform::RegisterModuleResources(nullptr);
    // Starts non-empty, so the empty text found below must have been written by LoadString.
    char text[8] = "x";
    EXPECT_EQ(FindResource(instance, "B0", RT_BITMAP), 0);
    EXPECT_EQ(LoadString(instance, IDS_PWPROTECTED_KEY, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

// The icon is one 32 x 32 image as an .ico file holds it: the header counts
// pixels and AND mask together (height 64), then 256 colours, the 8-bit
// pixels and the 1-bit mask. Transparent pixels are black, so the
// AND-then-XOR drawing leaves the background untouched there.
TEST_F(Resources, TheIconIsA32By32ImageWithItsMask) {
    HRSRC res = FindResource(instance, MAKEINTRESOURCE(100), RT_ICON);
    ASSERT_NE(res, 0);
    // A mask row is 32 bits, which is 4 bytes and needs no padding: 32 * 4 = 128 bytes. The pixels
    // take one byte each, 1024 in all.
    const DWORD pixels = 32 * 32, mask = 32 * 4;
    // An ASSERT, because the loops below read up to the last of these 2216 bytes.
    ASSERT_EQ(SizeofResource(instance, res), 40 + 256 * 4 + pixels + mask);
    HGLOBAL mem = LoadResource(instance, res);
    auto *p = static_cast<const uint8_t *>(LockResource(mem));
    ASSERT_NE(p, nullptr);
    BITMAPINFOHEADER h;
    // Copied out, so that the header is read without relying on how the locked bytes are aligned.
    std::memcpy(&h, p, sizeof h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 32);
    EXPECT_EQ(h.biHeight, 64);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biCompression, DWORD(BI_RGB));
    // The pixels begin at offset 1064 and the mask 1024 bytes later, at 2088.
    const uint8_t *xorBits = p + 40 + 256 * 4, *andBits = xorBits + pixels;
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1 under 0x80 >>
            // 2 = 0x20. Rows are stored bottom up, but in both parts alike, so y picks matching
            // rows.
            bool transparent = andBits[y * 4 + x / 8] & (0x80 >> (x % 8));
            if (transparent) {
                EXPECT_EQ(xorBits[y * 32 + x], 0) << "at " << x << "," << y;
            } else {
                ++opaque;
            }
        }
    // The loop checks only transparent pixels, so a mask of zeros would pass it unseen. It would
    // count 1024 opaque pixels and fail the upper bound; a mask of ones would count 0 and fail
    // this one.
    EXPECT_GT(opaque, 32 * 32 / 4) << "the picture fills a good part of the icon";
    EXPECT_LT(opaque, 32 * 32) << "and has transparent surroundings";
    FreeResource(mem);
}

// Every string the program names is there and fits the buffer it is loaded
// into; the table holds no other. The names that make up the profile file
// and the help file's name are formats shared with other programs, so
// their texts are checked too; the messages only for being there.
TEST_F(Resources, TheStringTableHoldsWhatTheProgramLoads) {
    const struct {
        UINT id;
        int bufferLength;
        const char *text;  // null: a message, any text
    } table[] = {
        {IDS_PWPROTECTED_KEY, PWPROTECTED_KEY_LEN, "PWProtected"},
        {IDS_INI_FILE, INI_FILE_LEN, "control.ini"},
        {IDS_SHARED_SECTION, SHARED_SECTION_LEN, "ScreenSaver"},
        {IDS_PASSWORD_KEY, PASSWORD_KEY_LEN, "Password"},
        {IDS_PASSWORD_MISMATCH, MESSAGE_TEXT_LEN, nullptr},
        {IDS_CHANGE_PASSWORD_CAPTION, CAPTION_LEN, nullptr},
        {IDS_OLD_PASSWORD_WRONG, MESSAGE_TEXT_LEN, nullptr},
        {IDS_SAVER_SECTION, SECTION_BUFFER_LEN, "ScreenSaver.Solvane"},
        {IDS_HELP_NO_MEMORY, MESSAGE_TEXT_LEN, nullptr},
        {IDS_HELP_FILE, HELP_FILE_LEN, "control.hlp"},
    };
    for (const auto &s : table) {
        // Larger than the texts need, so that n is the whole length and not one already cut to the
        // program's buffer.
        char buffer[256];
        std::memset(buffer, 'x', sizeof buffer);
        int16_t n = LoadString(instance, s.id, buffer, sizeof buffer);
        EXPECT_GT(n, 0) << s.id;
        // Strictly less, to leave room for the terminator: the 11 characters of "control.ini" need
        // a buffer of 12.
        EXPECT_LT(n, s.bufferLength) << s.id << " does not fit its buffer whole";
        if (s.text) {
            EXPECT_STREQ(buffer, s.text) << s.id;
        }
    }
    // The loop above shows that each named string exists. Equal counts and the search below show
    // the reverse, so a string added to the resources needs a row in this table too.
    ASSERT_EQ(kSolvaneResources.stringCount, std::size(table));
    for (size_t i = 0; i < kSolvaneResources.stringCount; ++i) {
        UINT id = kSolvaneResources.strings[i].id;
        bool named = false;
        for (const auto &s : table) named = named || s.id == id;
        EXPECT_TRUE(named) << "string " << id << " has no name in the program";
    }
}

TEST_F(Resources, LoadStringCopiesAtMostOneLessThanTheBuffer) {
    struct Case {
        UINT id;
        int16_t bufferMax;
        int16_t copied;
        const char *text;  // null: the buffer is left alone
    };
    const Case cases[] = {
        {IDS_PWPROTECTED_KEY, PWPROTECTED_KEY_LEN, 11, "PWProtected"},  // the settings' own buffer length
        {IDS_PWPROTECTED_KEY, 12, 11, "PWProtected"},  // exactly room for text and terminator
        {IDS_PWPROTECTED_KEY, 11, 10, "PWProtecte"},
        {IDS_PWPROTECTED_KEY, 2, 1, "P"},
        {IDS_PWPROTECTED_KEY, 1, 0, ""},
        {IDS_PWPROTECTED_KEY, 0, 0, nullptr},
        {IDS_PWPROTECTED_KEY, -5, 0, nullptr},
        {IDS_PASSWORD_MISMATCH, 20, 19, "The values for New "},
        {999, 16, 0, ""},  // no such string: an empty text
        {2000, 16, 0, ""},
    };
    for (const Case &c : cases) {
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        // Ends the buffer whatever LoadString does, so comparing or printing it cannot run off the
        // array.
        buffer[sizeof buffer - 1] = '\0';
        int16_t n = LoadString(instance, c.id, buffer, c.bufferMax);
        EXPECT_EQ(n, c.copied) << c.id << " into " << c.bufferMax;
        if (c.text) {
            EXPECT_STREQ(buffer, c.text) << c.id << " into " << c.bufferMax;
        } else {
            EXPECT_EQ(buffer[0], '#') << "nothing written with a buffer of " << c.bufferMax;
        }
        // Index bufferMax is the first byte LoadString may not touch: with 11 it writes ten
        // characters and the terminator at index 10, and index 11 keeps its '#'. A new case must
        // stay below 31, where the terminator set above stands.
        if (c.bufferMax > 0) {
            EXPECT_EQ(buffer[c.bufferMax], '#') << "nothing past the buffer of " << c.bufferMax;
        }
    }
    // A null buffer gives 0 even when the length claims there is room.
    EXPECT_EQ(LoadString(instance, IDS_PWPROTECTED_KEY, nullptr, 22), 0);
    char other[8] = "x";
    EXPECT_EQ(LoadString(HINSTANCE(instance + 1), IDS_PWPROTECTED_KEY, other, sizeof other), 0);
}

}  // namespace
