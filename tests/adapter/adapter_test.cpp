// Register operations of the adapter: the exact port accesses, in order, of the
// byte count encodings and of the idle state, on a recording port backend.
#include "adapter/adapter.h"
#include "frontend/testparams.h"
#include "support/fakeports.h"
#include "support/harness.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Gives each test a fresh recording backend. A test runs one adapter operation and compares the
// whole log, so an extra, missing or reordered access fails it even when the resulting value is
// right.
class AdapterPorts : public ::testing::Test {
  protected:
    void SetUp() override
    {
        harnessreset();
        fake = std::make_unique<FakePorts>();
        installfakeports(*fake);
    }
    // Runs before the fixture's members are destroyed, so fake still exists while the ports are
    // put back.
    void TearDown() override { restoreports(); }

    // Every access of the log, whatever its port, as "r3=0F" from base.
    Log all(uint16_t base) const
    {
        // This expectation does not stop the test, so the caller's comparison of the log still
        // runs and shows its own difference.
        EXPECT_EQ(accesses(*fake, base).size(), fake->log.size()) << "a port outside the block";
        return accesses(*fake, base);
    }

    // Reads answer from a table of port values (0 for any other port).
    void answer(std::map<uint16_t, uint8_t> values)
    {
        table = std::move(values);
        // The table is looked up at the time of each read and captured through this, so it must
        // stay a member rather than a local of answer.
        fake->reader = [this](uint16_t port) {
            auto it = table.find(port);
            return it != table.end() ? it->second : uint8_t{0};
        };
    }

    std::unique_ptr<FakePorts> fake;
    std::map<uint16_t, uint8_t> table;
};

// One write of a count: base port, count passed in, and the expected accesses in order.
struct SetCase {
    uint16_t base;
    uint16_t n;
    Log want;
};

class AdapterSetRbcr : public AdapterPorts, public ::testing::WithParamInterface<SetCase> {};

TEST_P(AdapterSetRbcr, LowPortThenFourBitsOfHigh)
{
    setrbcr(GetParam().base, GetParam().n);
    EXPECT_EQ(all(GetParam().base), GetParam().want);
}

// 106 is 6Ah, so the low port gets 6A and the high port 00. Counts beyond 12 bits lose their top:
// 1234h is written as 34 and 02, FFFFh as FF and 0F.
INSTANTIATE_TEST_SUITE_P(Counts, AdapterSetRbcr,
                         ::testing::Values(SetCase{0x300, 0, {"w2=00", "w3=00"}},
                                           SetCase{0x300, 106, {"w2=6A", "w3=00"}},
                                           SetCase{0x300, 0x800, {"w2=00", "w3=08"}},
                                           SetCase{0x300, 0xABC, {"w2=BC", "w3=0A"}},
                                           SetCase{0x300, 0xFFFF, {"w2=FF", "w3=0F"}},
                                           SetCase{0x300, 0x1234, {"w2=34", "w3=02"}},
                                           SetCase{0x378, 2046, {"w2=FE", "w3=07"}}));

class AdapterSetTbcr : public AdapterPorts, public ::testing::WithParamInterface<SetCase> {};

TEST_P(AdapterSetTbcr, TwoThousandFortyEightMinusNThreeBitsOfHigh)
{
    settbcr(GetParam().base, GetParam().n);
    EXPECT_EQ(all(GetParam().base), GetParam().want);
}

// For 106, 2048 - 106 = 1942 = 796h, written as 96 and 07. A count of 0 would be 800h, whose bit
// 11 the three-bit mask drops, so it writes the same as 2048.
INSTANTIATE_TEST_SUITE_P(Counts, AdapterSetTbcr,
                         ::testing::Values(SetCase{0x300, 4, {"w6=FC", "w7=07"}},
                                           SetCase{0x300, 2046, {"w6=02", "w7=00"}},
                                           SetCase{0x300, 106, {"w6=96", "w7=07"}},
                                           SetCase{0x300, 1, {"w6=FF", "w7=07"}},
                                           SetCase{0x300, 2048, {"w6=00", "w7=00"}},
                                           SetCase{0x300, 0, {"w6=00", "w7=00"}}, // bit 11 dropped
                                           SetCase{0x320, 170, {"w6=56", "w7=07"}}));

// A read of a count from the two ports as they read.
struct GetCase {
    uint8_t high;
    uint8_t low;
    // Signed, because gettbcr goes below zero once the count has passed 800h.
    int want;
};

class AdapterGetRbcr : public AdapterPorts, public ::testing::WithParamInterface<GetCase> {};

TEST_P(AdapterGetRbcr, HighPortFirstLowNibbleOnly)
{
    // The two ports get separate values, so taking one for the other gives a wrong count as well
    // as a wrong log.
    answer({{0x303, GetParam().high}, {0x302, GetParam().low}});
    EXPECT_EQ(getrbcr(0x300), GetParam().want);
    char high[8], low[8];
    std::snprintf(high, sizeof high, "r3=%02X", GetParam().high);
    std::snprintf(low, sizeof low, "r2=%02X", GetParam().low);
    EXPECT_EQ(all(0x300), (Log{high, low}));
}

// The upper nibble of the high port must not count: A3 and 5C give 35Ch, and F8 with 00 gives the
// same 800h as 08 with 00.
INSTANTIATE_TEST_SUITE_P(Counts, AdapterGetRbcr,
                         ::testing::Values(GetCase{0x00, 0x00, 0}, GetCase{0x00, 0x6A, 106},
                                           GetCase{0x08, 0x00, 0x800}, GetCase{0xF8, 0x00, 0x800},
                                           GetCase{0x0F, 0xFF, 0xFFF}, GetCase{0xFF, 0xFF, 0xFFF},
                                           GetCase{0xA3, 0x5C, 0x35C}));

class AdapterGetTbcr : public AdapterPorts, public ::testing::WithParamInterface<GetCase> {};

TEST_P(AdapterGetTbcr, TwoThousandFortyEightMinusTheCount)
{
    answer({{0x307, GetParam().high}, {0x306, GetParam().low}});
    EXPECT_EQ(gettbcr(0x300), GetParam().want);
    char high[8], low[8];
    std::snprintf(high, sizeof high, "r7=%02X", GetParam().high);
    std::snprintf(low, sizeof low, "r6=%02X", GetParam().low);
    EXPECT_EQ(all(0x300), (Log{high, low}));
}

// After masking to 12 bits, 796h gives 2048 - 1942 = 106 and 801h gives 2048 - 2049 = -1. The
// extremes are 2048 for a count of 0 and -2047 for FFFh.
INSTANTIATE_TEST_SUITE_P(Counts, AdapterGetTbcr,
                         ::testing::Values(GetCase{0x08, 0x00, 0}, GetCase{0x08, 0x01, -1},
                                           GetCase{0xF8, 0x00, 0}, GetCase{0xF8, 0x01, -1},
                                           GetCase{0x07, 0x96, 106}, GetCase{0x07, 0xFF, 1},
                                           GetCase{0x00, 0x00, 2048}, GetCase{0x0F, 0xFF, -2047},
                                           GetCase{0x08, 0x02, -2}));

class AdapterTbcrValue : public AdapterPorts, public ::testing::WithParamInterface<GetCase> {};

TEST_P(AdapterTbcrValue, AllEightHighBitsShiftedUpThenMasked)
{
    answer({{0x307, GetParam().high}, {0x306, GetParam().low}});
    EXPECT_EQ(tbcrvalue(0x300), GetParam().want);
    char high[8], low[8];
    std::snprintf(high, sizeof high, "r7=%02X", GetParam().high);
    std::snprintf(low, sizeof low, "r6=%02X", GetParam().low);
    EXPECT_EQ(all(0x300), (Log{high, low}));
}

// These are the raw counts, without the subtraction from 2048: F8 and 01 make F801h, masked to
// 801h.
INSTANTIATE_TEST_SUITE_P(Counts, AdapterTbcrValue,
                         ::testing::Values(GetCase{0x08, 0x00, 0x800}, GetCase{0x08, 0x01, 0x801},
                                           GetCase{0xF8, 0x01, 0x801}, GetCase{0x07, 0xFF, 0x7FF},
                                           GetCase{0xFF, 0xFF, 0xFFF}, GetCase{0x00, 0x00, 0}));

// 0 is left out of the round trip: it writes the same bytes as 2048 and would read back as 2048.
TEST_F(AdapterPorts, GettbcrMirrorsSettbcr)
{
    // the default reader gives back what was last written to each port
    for (uint16_t n : {4, 106, 168, 170, 1000, 2046, 2048}) {
        // Cleared for each count, so the four accesses expected below are two writes and two reads
        // of this pass alone.
        fake->log.clear();
        settbcr(0x300, n);
        EXPECT_EQ(gettbcr(0x300), static_cast<int16_t>(n)) << n;
        EXPECT_EQ(fake->log.size(), 4u);
    }
}

TEST_F(AdapterPorts, SetrbcrThenGetrbcrKeepsTwelveBits)
{
    for (uint16_t n : {0, 1, 106, 0x800, 0xFFF}) {
        setrbcr(0x310, n);
        EXPECT_EQ(getrbcr(0x310), n);
    }
    // Bit 12 is lost on the way: 1ABCh is written as BC and 0A and comes back as ABCh.
    setrbcr(0x310, 0x1ABC);
    EXPECT_EQ(getrbcr(0x310), 0xABC);
}

struct IdleCase {
    uint8_t modebits;
    uint16_t base;
    Log want;
};

class AdapterIdle : public AdapterPorts, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(AdapterIdle, ModeBitsWithOvrThenRnok)
{
    // adpidle takes no arguments, so the mode and the base reach it through these globals and must
    // be set before the call.
    testparams.modebits = GetParam().modebits;
    csrbase = GetParam().base;
    adpidle();
    EXPECT_EQ(all(GetParam().base), GetParam().want);
}

// The first write is the mode bits with 20h added, so 06 gives 26. The second is 20h whatever the
// mode, and the last case shows that both follow the base.
INSTANTIATE_TEST_SUITE_P(Modes, AdapterIdle,
                         ::testing::Values(IdleCase{0x02, 0x300, {"w0=22", "w4=20"}},
                                           IdleCase{0x06, 0x300, {"w0=26", "w4=20"}},
                                           IdleCase{0x04, 0x300, {"w0=24", "w4=20"}},
                                           IdleCase{0x00, 0x300, {"w0=20", "w4=20"}},
                                           IdleCase{0x06, 0x378, {"w0=26", "w4=20"}}));

} // namespace
