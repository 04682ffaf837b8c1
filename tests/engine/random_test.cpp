// The random word table: the generator step, the fill, the cursor with its
// threshold and refill, and the seed taken from the time of day.
#include "engine/random.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the random word table from the single generator step up to the copies handed out of it. A
// fill stores successive generator outputs from the cursor to the end of the table and puts the
// cursor back to 0. randcopy hands out words from the cursor and moves it on; once it passes the
// threshold it returns to 0 and, if refill is set, the table is filled anew. Expected tables are
// computed by running randnext separately, so the fixed step examples anchor the rest.
struct StepCase {
    uint16_t state;
    uint16_t newstate;
    uint16_t out;
};

class GeneratorStep : public ::testing::TestWithParam<StepCase> {};

// The negative states show whether the sign reaches into the output word.
TEST_P(GeneratorStep, GivesStateAndOutput)
{
    uint16_t state = GetParam().state;
    uint16_t out = 0;
    randnext(state, out);
    EXPECT_EQ(state, GetParam().newstate);
    EXPECT_EQ(out, GetParam().out);
}

// Each row fits newstate = state * 261 + 13849 modulo 65536, with out the low 16 bits of the full
// signed sum shifted right by 6. For 0x1234 the sum is 1230109: its low word is 0xC51D, and
// 1230109 / 64 = 19220 = 0x4B14. State 0x8000 counts as -32768 and gives 0xF6D8; taken unsigned it
// would give 0x0AD8.
INSTANTIATE_TEST_SUITE_P(Examples, GeneratorStep,
                         ::testing::Values(StepCase{0x0000, 0x3619, 0x00D8},
                                           StepCase{0x0001, 0x371E, 0x00DC},
                                           StepCase{0x1234, 0xC51D, 0x4B14},
                                           StepCase{0x8000, 0xB619, 0xF6D8},
                                           StepCase{0xFFFF, 0x3514, 0x00D4}));

// The outputs of the generator started from seed, as a fill stores them.
std::vector<uint16_t> outputs(uint16_t seed, int count)
{
    std::vector<uint16_t> words;
    uint16_t state = seed;
    for (int i = 0; i < count; ++i) {
        uint16_t out;
        // The state runs on from step to step, but only the output words are kept; seed 0 gives
        // 0x00D8, then 0xDD76.
        randnext(state, out);
        words.push_back(out);
    }
    return words;
}

class RandomWords : public ::testing::Test {
  protected:
    void SetUp() override
    {
        harnessreset();
        // The reset has to come before the fill, which would otherwise leave the words below an
        // old cursor untouched.
        randreset();
        randfill(0);
    }

    static std::vector<uint16_t> copy(uint16_t n)
    {
        std::vector<uint16_t> words(n + 1u, 0xEEEE); // one guard word past the copy
        randcopy(words.data(), n);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(words[n], 0xEEEE) << "copied more than " << n << " words";
        // Drops the guard so that the result has exactly n words and compares equal to a table
        // slice.
        words.pop_back();
        return words;
    }
};

TEST_F(RandomWords, FillFromSeedZero)
{
    EXPECT_EQ(randtable.words[0], 0x00D8);
    EXPECT_EQ(randtable.words[1], 0xDD76);
    EXPECT_EQ(randtable.words[2], 0x7E80);
    EXPECT_EQ(randtable.words[3], 0x7974);
    EXPECT_EQ(randtable.words[4], 0x7D11);
    // Each state depends on the one before, so a match in the last word vouches for the whole
    // chain of steps.
    EXPECT_EQ(randtable.words[RANDEND], outputs(0, RANDWORDS).back());
    EXPECT_EQ(randtable.cursor, 0);
    EXPECT_EQ(randtable.end, 9999);
    // A copy may start at 7900 at the latest. The largest packet, 1021 words, then ends at 8920,
    // still inside the table.
    EXPECT_EQ(randtable.threshold, 7900);
}

TEST_F(RandomWords, FillStartsAtTheCursor)
{
    randtable.cursor = 9000;
    randfill(0x1234);
    // From index 9000 to the last index, 9999, there are 1000 words to fill.
    std::vector<uint16_t> fresh = outputs(0x1234, 1000);
    std::vector<uint16_t> tail(randtable.words + 9000, randtable.words + RANDWORDS);
    EXPECT_EQ(tail, fresh);
    EXPECT_EQ(randtable.words[8999], outputs(0, 9000).back()); // before the cursor: untouched
    EXPECT_EQ(randtable.cursor, 0);
}

struct CursorCase {
    int start;
    uint16_t n;
    int after;
};

class CursorRule : public RandomWords, public ::testing::WithParamInterface<CursorCase> {};

// Without refill: the cursor moves on by n and starts over only beyond 7900.
TEST_P(CursorRule, MovesOnAndStartsOverBeyondThreshold)
{
    randtable.refill = 0;
    randtable.cursor = GetParam().start;
    std::vector<uint16_t> got = copy(GetParam().n);
    // Read after the copy, which is sound only because refill is off and the table has not
    // changed.
    std::vector<uint16_t> want(randtable.words + GetParam().start,
                               randtable.words + GetParam().start + GetParam().n);
    EXPECT_EQ(got, want);
    EXPECT_EQ(randtable.cursor, GetParam().after);
}

// The comparison is strict: 6879 + 1021 = 7900 stays, while 7900 + 1 = 7901 returns to 0. A copy
// of no words leaves even 7900 in place.
INSTANTIATE_TEST_SUITE_P(Copies, CursorRule,
                         ::testing::Values(CursorCase{0, 0, 0}, CursorCase{7900, 0, 7900},
                                           CursorCase{0, 1021, 1021}, CursorCase{6879, 1021, 7900},
                                           CursorCase{7899, 1, 7900}, CursorCase{7900, 1, 0},
                                           CursorCase{7900, 1021, 0}));

TEST_F(RandomWords, WithoutRefillEveryPassHandsOutTheSameWords)
{
    randtable.refill = 0;
    std::vector<uint16_t> first = copy(1000);
    for (int i = 1; i < 8; ++i) copy(1000); // cursor 8000: back to the start
    EXPECT_EQ(randtable.cursor, 0);
    EXPECT_EQ(copy(1000), first);
    EXPECT_EQ(randtable.words[0], 0x00D8);
}

TEST_F(RandomWords, RefillSeedIsTheWordPastTheLastHandedOut)
{
    randtable.refill = 1;
    randtable.cursor = 7000;
    // Saved before the copy, since the refill overwrites the table. Starting at 7000, 1000 words
    // end at 7999, so the seed is word 8000.
    uint16_t seed = randtable.words[8000];
    std::vector<uint16_t> old(randtable.words + 7000, randtable.words + 8000);
    EXPECT_EQ(copy(1000), old); // the copy comes from the table before the refill
    EXPECT_EQ(randtable.cursor, 0);
    std::vector<uint16_t> head(randtable.words, randtable.words + 3);
    std::vector<uint16_t> fresh = outputs(seed, RANDWORDS);
    EXPECT_EQ(head, std::vector<uint16_t>(fresh.begin(), fresh.begin() + 3));
    // Together with the first three words this shows that the refill ran from index 0 to the end,
    // so the cursor was back at 0 before the fill began.
    EXPECT_EQ(randtable.words[RANDEND], fresh.back());
}

TEST_F(RandomWords, RefillAtTheFarthestCursor)
{
    randtable.refill = 1;
    randtable.cursor = 7900;
    // 7900 + 1021 = 8921 is the highest index a seed is taken from with packets of up to 1021
    // words.
    uint16_t seed = randtable.words[8921];
    copy(1021);
    EXPECT_EQ(randtable.cursor, 0);
    EXPECT_EQ(randtable.words[0], outputs(seed, 1).front());
}

struct SeedCase {
    int hour, minute, second, hundredths;
    uint16_t seed;
};

class TimeSeed : public ::testing::TestWithParam<SeedCase> {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_P(TimeSeed, HundredthsSinceMidnightModulo65536)
{
    const SeedCase& c = GetParam();
    // The date is arbitrary; the expected seeds follow from the time of day alone.
    setclock(1987, 12, 31, c.hour, c.minute, c.second, c.hundredths);
    EXPECT_EQ(timeseed(), c.seed);
}

// 10:20:30.40 is 37230 seconds, or 3723040 hundredths, and 3723040 - 56 * 65536 = 53024. The pair
// at 0:10:55 sits on either side of the first wrap, 65535 and 65536.
INSTANTIATE_TEST_SUITE_P(Times, TimeSeed,
                         ::testing::Values(SeedCase{10, 20, 30, 40, 53024},
                                           SeedCase{23, 59, 59, 99, 54783}, SeedCase{0, 0, 0, 0, 0},
                                           SeedCase{0, 10, 55, 35, 65535},
                                           SeedCase{0, 10, 55, 36, 0},
                                           SeedCase{23, 5, 9, 7, 0xD07B}));

} // namespace
