// The packet builder: the size and pattern transformations, the sequence number
// and its wrap, the cleared area of clrpkt, and the bound on the data words.
#include "engine/packet.h"
#include "engine/random.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives mkpkt and clrpkt on the global buffers and reads the resulting words back. In a buffer,
// word 0 is the address word, word 1 the sequence number, and the data words start at word 2.
// mkpkt takes the size, generator state and pattern by reference, so a test checks both the packet
// and the values left for the next one. Painting a buffer first tells words that were cleared or
// written from those left alone.
class PacketBuilder : public ::testing::Test {
  protected:
    void SetUp() override { harnessreset(); }

    // Every word of the buffer set to fill, so that untouched words show.
    static void paint(PacketBuffer& buffer, uint16_t fill)
    {
        for (uint16_t& w : buffer.words) w = fill;
    }

    static std::vector<uint16_t> data(const PacketBuffer& buffer, int n)
    {
        // Data word k sits at buffer word 2 + k. The copy is independent of the buffer, which the
        // next mkpkt overwrites.
        return std::vector<uint16_t>(buffer.words + 2, buffer.words + 2 + n);
    }
};

TEST_F(PacketBuilder, SequenceStartsAtTwoAndWrapsAfter8000)
{
    uint16_t words = 0, state = 0, pattern = 0;
    mkpkt(txbuf, words, 0, state, pattern, 0);
    EXPECT_EQ(txbuf.words[1], 2);
    // The number is moved on before it is stored, so 0x7FFE gives 0x7FFF first. 0x8000 is still
    // sent, but as a signed 16-bit value it is negative, so the packet after it carries 1 and 0 is
    // skipped.
    pktseq = 0x7FFE;
    std::vector<uint16_t> seen;
    for (int i = 0; i < 4; ++i) {
        mkpkt(txbuf, words, 0, state, pattern, 0);
        seen.push_back(txbuf.words[1]);
    }
    EXPECT_EQ(seen, (std::vector<uint16_t>{0x7FFF, 0x8000, 0x0001, 0x0002}));
    pktseq = 0xFFFF; // any negative value starts over at 1
    mkpkt(txbuf, words, 0, state, pattern, 0);
    EXPECT_EQ(txbuf.words[1], 1);
    EXPECT_EQ(pktseq, 1);
}

struct SizeCase {
    const char* name;
    // 0 keeps the size, 1 adds one, 2 draws a random size; an unknown value such as 9 behaves like
    // 0.
    int16_t sizexf;
    uint16_t words;
    // Generator state, moved on by the random transformation; the other rows expect it back
    // unchanged.
    uint16_t state;
    uint16_t wantwords;
    uint16_t wantstate;
};

// PacketBuilder already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SizeTransformation : public PacketBuilder, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeTransformation, MovesSizeOnBeforeBuilding)
{
    const SizeCase& c = GetParam();
    uint16_t words = c.words, state = c.state, pattern = 0x5A5A;
    paint(txbuf, 0xEEEE);
    mkpkt(txbuf, words, c.sizexf, state, pattern, 0);
    EXPECT_EQ(words, c.wantwords);
    EXPECT_EQ(state, c.wantstate);
    // The packet carries exactly the new size: its last data word and no more.
    if (c.wantwords > 0) {
        // The last data word is number wantwords - 1, at buffer word 1 + wantwords. With size 0
        // that index would be the sequence number, hence the condition.
        EXPECT_EQ(txbuf.words[1 + c.wantwords], 0x5A5A);
    }
    uint16_t past = txbuf.words[2 + c.wantwords];
    // Building clears buffer words 1 to 257 first, so the word after the data reads 0 up to size
    // 255 (word 257). From size 256 on it is word 258 or later, outside the cleared area, and
    // keeps the paint.
    EXPECT_EQ(past, c.wantwords < 256 ? 0x0000 : 0xEEEE);
}

// Increment gives 0 for any result above 1020, and 65535 + 1 wraps to 0 by itself. Random sizes
// are the generator's output word modulo 1021, taken unsigned: state 0x8000 gives 0xF6D8 = 63192,
// and 63192 - 61 * 1021 = 911. Both therefore end at 1020, while 1021 is reached only with the
// size kept or bounded.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeTransformation,
    ::testing::Values(SizeCase{"NoneKeeps", 0, 5, 7, 5, 7}, SizeCase{"UnknownKeeps", 9, 5, 7, 5, 7},
                      SizeCase{"NoneAtLargest", 0, 1021, 0, 1021, 0},
                      // With no transformation a size the buffers cannot hold is bounded
                      // and stored back: an entry of 0 in the dialog leaves 65535.
                      SizeCase{"NoneBoundsDialogZero", 0, 65535, 0, 1021, 0},
                      SizeCase{"NoneBounds1022", 0, 1022, 0, 1021, 0},
                      SizeCase{"IncrementFromZero", 1, 0, 0, 1, 0},
                      SizeCase{"IncrementTo1020", 1, 1019, 0, 1020, 0},
                      SizeCase{"IncrementPast1020", 1, 1020, 0, 0, 0},
                      SizeCase{"IncrementFrom65535", 1, 65535, 0, 0, 0},
                      SizeCase{"IncrementFrom1021", 1, 1021, 0, 0, 0},
                      SizeCase{"RandomFromZero", 2, 5, 0x0000, 216, 0x3619},
                      SizeCase{"RandomUnsignedModulo", 2, 5, 0x8000, 911, 0xB619},
                      SizeCase{"RandomFrom1234", 2, 5, 0x1234, 842, 0xC51D}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

struct PatternCase {
    const char* name;
    int16_t patxf;
    uint16_t pattern;
    // Expected data words; their count is also the size of the packet asked for.
    std::vector<uint16_t> words;
    uint16_t wantpattern;
};

class PatternTransformation : public PacketBuilder,
                              public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternTransformation, FillsDataWordsAndLeavesNextPattern)
{
    const PatternCase& c = GetParam();
    uint16_t n = static_cast<uint16_t>(c.words.size()), state = 0, pattern = c.pattern;
    mkpkt(txbuf, n, 0, state, pattern, c.patxf);
    EXPECT_EQ(data(txbuf, n), c.words);
    EXPECT_EQ(pattern, c.wantpattern);
}

// Rotate moves left by one with bit 15 coming back in at bit 0: 0x8001 becomes 0x0003. The pattern
// left behind is one step past the last word stored, so four rotated words ending in 0x000C leave
// 0x0018.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternTransformation,
    ::testing::Values(PatternCase{"Constant", 0, 0x1234, {0x1234, 0x1234, 0x1234}, 0x1234},
                      PatternCase{"UnknownIsConstant", 7, 0xA5A5, {0xA5A5, 0xA5A5}, 0xA5A5},
                      PatternCase{"Rotate", 1, 0x8001, {0x8001, 0x0003, 0x0006, 0x000C}, 0x0018},
                      PatternCase{"Increment", 2, 0xFFFF, {0xFFFF, 0x0000, 0x0001}, 0x0002}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return info.param.name; });

TEST_F(PacketBuilder, RotateAndIncrementCarryOverToTheNextPacket)
{
    uint16_t n = 2, state = 0, pattern = 0x8001;
    mkpkt(txbuf, n, 0, state, pattern, 1);
    mkpkt(txbuf, n, 0, state, pattern, 1);
    // The first packet held 0x8001 and 0x0003 and left 0x0006, where the second one begins.
    EXPECT_EQ(data(txbuf, 2), (std::vector<uint16_t>{0x0006, 0x000C}));
    pattern = 0xFFFE;
    mkpkt(txbuf, n, 0, state, pattern, 2);
    mkpkt(txbuf, n, 0, state, pattern, 2);
    EXPECT_EQ(data(txbuf, 2), (std::vector<uint16_t>{0x0000, 0x0001}));
}

TEST_F(PacketBuilder, RandomPatternCopiesFromTheTable)
{
    // randfill writes from the cursor onward, so the table is reset first to have the words of
    // seed 0 start at index 0.
    randreset();
    randfill(0);
    uint16_t n = 3, state = 0, pattern = 0x4321;
    mkpkt(txbuf, n, 0, state, pattern, 3);
    EXPECT_EQ(data(txbuf, 3), (std::vector<uint16_t>{0x00D8, 0xDD76, 0x7E80}));
    EXPECT_EQ(pattern, 0x4321);
    // The cursor moves by the number of data words, so the next packet continues with table word
    // 3; the pattern variable plays no part.
    EXPECT_EQ(randtable.cursor, 3);
    n = 2;
    mkpkt(txbuf, n, 0, state, pattern, 3);
    EXPECT_EQ(data(txbuf, 2), (std::vector<uint16_t>{0x7974, 0x7D11}));
    EXPECT_EQ(randtable.cursor, 5);
}

TEST_F(PacketBuilder, NoDataWordsWritesNoneAndLeavesTheCursor)
{
    randreset();
    randfill(0);
    randtable.cursor = 17;
    paint(txbuf, 0xEEEE);
    for (int16_t patxf : {0, 1, 2, 3}) {
        uint16_t n = 0, state = 0, pattern = 0x1111;
        mkpkt(txbuf, n, 0, state, pattern, patxf);
        // The 0 comes from the clearing; a constant pattern stored here by mistake would show as
        // 0x1111.
        EXPECT_EQ(txbuf.words[2], 0) << "patxf " << patxf;
        // Rotate and increment step once per data word, so with no data words the pattern stays as
        // it was.
        EXPECT_EQ(pattern, 0x1111) << "patxf " << patxf;
    }
    EXPECT_EQ(randtable.cursor, 17);
}

TEST_F(PacketBuilder, ClrpktClearsSequenceAndFirst256DataWords)
{
    paint(rxbuf, 0xBEEF);
    clrpkt(rxbuf);
    EXPECT_EQ(rxbuf.words[0], 0xBEEF); // destination and source survive
    // ASSERT ends the test at the first wrong word instead of reporting up to 257 of them.
    for (int i = 1; i <= 257; ++i) ASSERT_EQ(rxbuf.words[i], 0) << "word " << i;
    for (int i = 258; i < PKTWORDS; ++i) ASSERT_EQ(rxbuf.words[i], 0xBEEF) << "word " << i;
}

TEST_F(PacketBuilder, BuilderLeavesAddressWordAndWritesNothingPastThePacket)
{
    paint(txbuf, 0xEEEE);
    txbuf.words[0] = 0x0004;
    // The largest 16-bit size is bounded to 1021 and stored back in n, so the data fills buffer
    // words 2 to 1022. The increment pattern gives every data word its own value, which ties the
    // last one, 0x0101 + 1020 = 0x04FD, to its place.
    uint16_t n = 65535, state = 0, pattern = 0x0101;
    mkpkt(txbuf, n, 0, state, pattern, 2);
    EXPECT_EQ(n, 1021);
    EXPECT_EQ(txbuf.words[0], 0x0004);
    EXPECT_EQ(txbuf.words[2], 0x0101);
    EXPECT_EQ(txbuf.words[1022], static_cast<uint16_t>(0x0101 + 1020)); // data word 1020
    for (int i = 1023; i < PKTWORDS; ++i) EXPECT_EQ(txbuf.words[i], 0xEEEE) << "word " << i;
}

} // namespace
