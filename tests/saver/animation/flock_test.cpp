/*
 * Checks how InitFlock fills the global Flock and SpriteKinds tables and how StepSprite moves a
 * single sprite. A test goes through Start, which sets the clock, the client size and the sprite
 * count before InitFlock reads them, and then compares whole sprites or checks the limits they
 * must keep. The clock supplies the random seeds, so a fixed time gives a repeatable flock. The
 * tables are shared by all tests, so set-up clears the flock and tear-down frees the sheets and
 * undoes hidden resources and the fixed clock.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "animation/flock.h"
#include "animation/sprites.h"
#include "platform/kernel/resource_table.h"
#include "platform/kernel/testing.h"
#include "platform/win16.h"
#include "resources/resources.h"
#include "shell/state.h"

namespace pt = platform::testing;

namespace {

class FlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RegisterModuleResources(&kSolvaneResources);
        hMainInstance = platform::ProgramInstance();
        // InitFlock leaves some entries or fields as it finds them, for instance with a sprite
        // count of 0, so leftovers of an earlier test would show up in this one.
        memset(Flock, 0, sizeof Flock);
        // Counted before any sheet is loaded. TearDown frees the sheets first and then compares,
        // so a difference means a block that was never released.
        liveBefore = pt::LiveGlobalBlocks();
    }
    void TearDown() override {
        ReleaseSpriteKinds();
        EXPECT_EQ(pt::LiveGlobalBlocks(), liveBefore) << "sheets released";
        pt::ShowAllResources();
        pt::ClearTime();
    }

    // May be called many times in one test. The old sheets are released first because InitFlock
    // loads them again, and the globals have to be in place before it runs.
    void Start(int32_t t, int16_t w, int16_t h, int16_t n) {
        ReleaseSpriteKinds();
        pt::SetTime(t);
        cxClient = w;
        cyClient = h;
        nSpriteCount = n;
        InitFlock(hMainInstance);
    }

    // A copy, since the next Start overwrites Flock.
    std::vector<Sprite> Snapshot() const { return std::vector<Sprite>(Flock, Flock + MAX_SPRITE_COUNT); }

    size_t liveBefore = 0;
};

// Compares raw bytes, so a field added later is covered too. This is reliable only while Sprite
// has no padding bytes.
bool SameSprite(const Sprite &a, const Sprite &b) { return memcmp(&a, &b, sizeof a) == 0; }

// The whole state after set-up and warm-up, from an independent model of
// the rules: {x, y, dx, dy, amplitude, base y, kind, frame}.
TEST_F(FlockTest, SetUpAndWarmUpMatchTheModel) {
    // Sprite 0 ends differently in the two cases although time and size are equal, so the expected
    // values depend on the sprite count and cannot be carried from one count to another.
    struct Case {
        int32_t t;
        int16_t w, h, n;
        std::vector<Sprite> expected;
    } cases[] = {
        {1234, 1920, 1080, 1, {{1443, 116, 12, -5, 42, 146, 2, 0}}},
        {1234, 1920, 1080, 3, {{413, 442, 14, -11, 64, 453, 2, 0}, {955, 964, 5, -2, 21, 968, 0, 1},
                               {956, 761, 12, -10, 44, 761, 2, 0}}},
    };
    for (const Case &c : cases) {
        Start(c.t, c.w, c.h, c.n);
        for (int16_t i = 0; i < c.n; ++i) {
            const Sprite &s = Flock[i], &e = c.expected[i];
            EXPECT_TRUE(SameSprite(s, e)) << "N=" << c.n << " sprite " << i << ": got {" << s.x << ", " << s.y << ", "
                                          << s.dx << ", " << s.dy << ", " << s.amplitude << ", " << s.baseY << ", "
                                          << s.kind << ", " << s.frame << "}";
        }
    }
}

TEST_F(FlockTest, AllSheetsGiveFullSizeKinds) {
    // The sheets are loaded even when no sprite is wanted.
    Start(1, 640, 480, 0);
    for (int n = 0; n < NUM_SPRITE_KINDS; ++n) {
        EXPECT_NE(SpriteKinds[n].lpHeader, nullptr) << "kind " << n;
        EXPECT_EQ(SpriteKinds[n].frameWidth, 69) << "kind " << n;
        EXPECT_EQ(SpriteKinds[n].frameHeight, 100) << "kind " << n;
        EXPECT_EQ(SpriteKinds[n].frameCount, 2) << "kind " << n;
    }
}

TEST_F(FlockTest, NoSpritesMeansNothingIsSetUp) {
    Start(777, 1920, 1080, 0);
    for (const Sprite &s : Flock) EXPECT_TRUE(SameSprite(s, Sprite{})) << "untouched";
}

// After set-up and warm-up and after every later step: the sprite is inside
// its band, flies right at 4..15, climbs or sinks at 2..13, never changes
// kind, and its frame is i % 2.
TEST_F(FlockTest, BandAndSpeedInvariantsHoldForManySeedsAndSizes) {
    // 70 x 174 is the smallest case: one pixel less in either direction gives 69 x 174 or 70 x
    // 173, which are left to the test of tiny client areas.
    const struct { int16_t w, h; } sizes[] = {{70, 174}, {640, 480}, {800, 600}, {1920, 1080}, {3840, 2160}, {200, 2000}};
    // The last two reach outside 16 bits: 65536 + 5 counts as 5, and -1 as 65535.
    const int32_t times[] = {0, 1, 2, 999, 12345, 32767, 65535, 65536 + 5, -1};
    for (auto size : sizes) {
        for (int32_t t : times) {
            Start(t, size.w, size.h, MAX_SPRITE_COUNT);
            std::vector<int16_t> kinds;
            for (const Sprite &s : Flock) kinds.push_back(s.kind);
            // Step 0 checks the flock as set-up left it, before any further move.
            for (int step = 0; step <= 300; ++step) {
                for (int i = 0; i < MAX_SPRITE_COUNT; ++i) {
                    Sprite &s = Flock[i];
                    if (step > 0) StepSprite(&s, &SpriteKinds[s.kind]);
                    ASSERT_LE(s.baseY - s.amplitude, s.y) << size.w << "x" << size.h << " t=" << t << " sprite " << i;
                    ASSERT_LE(s.y, s.baseY + s.amplitude) << size.w << "x" << size.h << " t=" << t << " sprite " << i;
                    ASSERT_GE(s.dx, 4);
                    ASSERT_LE(s.dx, 15);
                    ASSERT_GE(abs(s.dy), 2);
                    ASSERT_LE(abs(s.dy), 13);
                    ASSERT_EQ(s.kind, kinds[i]);
                    ASSERT_EQ(s.frame, i % 2);
                    // -69 is one frame width left of the client area, where sprites re-enter. The
                    // right limit is inclusive, since a sprite exactly at the edge stays.
                    ASSERT_GE(s.x, -69);
                    ASSERT_LE(s.x, size.w);
                }
            }
        }
    }
}

TEST_F(FlockTest, SameTimeReproducesTheFlock) {
    Start(4242, 1024, 768, MAX_SPRITE_COUNT);
    std::vector<Sprite> first = Snapshot();
    Start(4242 + 65536, 1024, 768, MAX_SPRITE_COUNT);   // only the low 16 bits count
    for (int i = 0; i < MAX_SPRITE_COUNT; ++i) EXPECT_TRUE(SameSprite(Flock[i], first[i])) << "sprite " << i;
    Start(4243, 1024, 768, MAX_SPRITE_COUNT);
    // Sprite 0 would not do here, because its seed is the same at any time.
    EXPECT_FALSE(SameSprite(Flock[1], first[1])) << "another time seeds sprite 1 differently";
}

TEST_F(FlockTest, SpriteZeroIsSeededWithZeroWhateverTheTime) {
    Start(1, 1920, 1080, 1);
    Sprite alone = Flock[0];
    Start(54321, 1920, 1080, 1);
    EXPECT_TRUE(SameSprite(Flock[0], alone));
    // srand(0) then rand() gives 38 first: kind 38 % 4.
    for (int32_t t : {3, 999, 65535}) {
        Start(t, 1920, 1080, MAX_SPRITE_COUNT);
        EXPECT_EQ(Flock[0].kind, 2) << "t=" << t;
    }
}

struct StepCase {
    const char *name;
    Sprite before;
    Sprite after;
};

// One step at 1920 x 1080 of a kind-0 sprite (69 x 100) after srand(1234),
// whose first draws are 4068, 213, 12761, 8758: h = 2, amplitude 21 + 4 = 25,
// dx = 5 + 4 = 9, and a re-entry height drawn last.
TEST_F(FlockTest, StepSpriteRules) {
    // Taking the second case: 500 + 10 = 510 is beyond 500 + 5, so y stays at 500 and becomes the
    // new base, while x still advances by the old dx of 4. Near the top, 110 - 100 - 25 is below
    // 0, so dy stays positive. On re-entry, 1916 + 5 = 1921 exceeds 1920 and y becomes 4068 % 970
    // = 188, or 8758 % 955 = 163 when a course change has used up the first three draws.
    const StepCase cases[] = {
        {"inside the band: just moves", {100, 500, 5, 3, 10, 500, 0, 0}, {105, 503, 5, 3, 10, 500, 0, 0}},
        {"leaves downwards: turns up, band re-centred on the old y",
         {0, 500, 4, 10, 5, 500, 0, 0}, {4, 500, 9, -2, 25, 500, 0, 0}},
        {"turning up too near the top (y - height - amplitude < 0) keeps going down",
         {0, 110, 4, 10, 5, 110, 0, 0}, {4, 110, 9, 2, 25, 110, 0, 0}},
        {"leaves upwards: turns down", {0, 1000, 4, -10, 5, 1000, 0, 0}, {4, 1000, 9, 2, 25, 1000, 0, 0}},
        {"turning down too near the bottom (y + amplitude > H) keeps going up",
         {0, 1070, 4, -10, 5, 1070, 0, 0}, {4, 1070, 9, -2, 25, 1070, 0, 0}},
        {"passes the right edge: re-enters at -69, y = 4068 % (1080 - 100 - 10)",
         {1916, 500, 5, 2, 10, 500, 0, 0}, {-69, 188, 5, 2, 10, 188, 0, 0}},
        {"at the right edge exactly: stays", {1915, 500, 5, 2, 10, 500, 0, 0}, {1920, 502, 5, 2, 10, 500, 0, 0}},
        {"course change then re-entry: y = 8758 % (1080 - 100 - 25)",
         {1916, 500, 5, 10, 5, 500, 0, 0}, {-69, 163, 9, -2, 25, 163, 0, 0}},
    };
    // Sets the client size and loads the sheets without any sprites; the steps below work on local
    // copies.
    Start(0, 1920, 1080, 0);
    for (const StepCase &c : cases) {
        Sprite s = c.before;
        // Seeded anew for each case, as the cases use different numbers of draws and would
        // otherwise shift the ones after them.
        crt::srand(1234);
        StepSprite(&s, &SpriteKinds[0]);
        EXPECT_TRUE(SameSprite(s, c.after)) << c.name << ": got {" << s.x << ", " << s.y << ", " << s.dx << ", "
                                           << s.dy << ", " << s.amplitude << ", " << s.baseY << "}";
    }
}

TEST_F(FlockTest, MissingSheetGivesAnEmptyKindWhoseSpritesStillFly) {
    // Has to come before Start, which is when the sheets are loaded.
    pt::HideResource("B2");
    // A marker that i % 2 never gives. A kind without frames must leave the field alone, so its
    // sprites keep the 7.
    for (Sprite &s : Flock) s.frame = 7;
    Start(31, 1920, 1080, MAX_SPRITE_COUNT);

    EXPECT_EQ(SpriteKinds[2].lpHeader, nullptr);
    EXPECT_EQ(SpriteKinds[2].frameWidth, 0);
    EXPECT_EQ(SpriteKinds[2].frameHeight, 0);
    EXPECT_EQ(SpriteKinds[2].frameCount, 0);
    for (int n : {0, 1, 3}) EXPECT_EQ(SpriteKinds[n].frameCount, 2) << "kind " << n << " unaffected";

    // Makes sure that at least one sprite is of the missing kind, or the loop below could pass
    // without testing it.
    ASSERT_EQ(Flock[0].kind, 2);
    for (int i = 0; i < MAX_SPRITE_COUNT; ++i)
        EXPECT_EQ(Flock[i].frame, Flock[i].kind == 2 ? 7 : i % 2) << "sprite " << i;

    // A kind-2 sprite re-enters at x = -0.
    Sprite s{1916, 500, 5, 2, 10, 500, 2, 7};
    StepSprite(&s, &SpriteKinds[2]);
    EXPECT_EQ(s.x, 0);
}

// Client areas no larger than a frame make the set-up and re-entry
// divisors zero; the flock is still set up, without a divide fault.
TEST_F(FlockTest, TinyClientAreasDoNotFault) {
    const struct { int16_t w, h; } sizes[] = {{69, 100}, {69, 174}, {70, 100}, {0, 0}, {10, 10}, {70, 173}};
    for (auto size : sizes) {
        Start(9, size.w, size.h, MAX_SPRITE_COUNT);
        for (int step = 0; step < 100; ++step)
            for (Sprite &s : Flock) StepSprite(&s, &SpriteKinds[s.kind]);
        // Only the lowest speed and the lower edge of the band are checked at these sizes, fewer
        // limits than for the larger ones.
        for (const Sprite &s : Flock) {
            EXPECT_GE(s.dx, 4);
            EXPECT_LE(s.y, s.baseY + s.amplitude);
        }
    }
}

TEST_F(FlockTest, ReleaseEmptiesTheKindTable) {
    Start(5, 800, 600, 3);
    ReleaseSpriteKinds();
    for (const SpriteKind &k : SpriteKinds) {
        EXPECT_EQ(k.lpHeader, nullptr);
        EXPECT_EQ(k.frameCount, 0);
    }
    ReleaseSpriteKinds();   // a second release finds nothing to free
}

}  // namespace
