// Test 4, the byte count register test: whole transcripts against the simulated
// board, sound and with the register faults each message is there to find.
#include "adapter/adapter.h"
#include "frontend/dotest.h"
#include "frontend/testparams.h"
#include "platform/ports.h"
#include "platform/signals.h"
#include "selftest/bcrtest.h"
#include "sim/simboard.h"
#include "support/fakeports.h"
#include "support/harness.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

const std::string INTRO = "\nRegister bits test: tests that each bit of\n"
                          "byte count registers can be set and cleared\n"
                          "and that the byte count registers increment properly\n\n"
                          "Walking ones test:  ";
const std::string NOREGERROR = "No error in registers\n";
const std::string INCREMENT = "Byte count increment test:\n"
                              "       Checking Recieve byte count registers...\n";
const std::string TRANSMIT = "       Checking Transmit byte count registers...\n";
const std::string NOINCERROR = "No error when incrementing\n\n";
const std::string M23 = "23: Error in transmit low byte count.\n";
const std::string M24 = "24: Error in transmit high byte count.\n";
const std::string M25 = "25: Error in recieve low byte count.\n";
const std::string M26 = "26: Error in receive high byte count.\n";
const std::string M27 = "27: Error while incrementing recieve byte count\n";
const std::string M28 = "28: Error while incrementing transmit byte count\n";

struct BoardCase {
    const char* name;
    const char* sim;
    std::string report; // what test 4 prints
};

const std::string SOUND = INTRO + NOREGERROR + INCREMENT + TRANSMIT + NOINCERROR;

class RegisterTest : public ::testing::TestWithParam<BoardCase> {
  protected:
    void SetUp() override
    {
        simboard.onexchange = nullptr;
        harnessreset(GetParam().sim);
    }
};

// Through /T 4: the banner, the test's report, then the prompt loop, ended by 100.
TEST_P(RegisterTest, Transcript)
{
    int status = runprogram({"/T", "4"}, "100\n");
    EXPECT_EQ(status, 0);
    std::string want = std::string(BANNER) + GetParam().report + BANNER + PROMPT;
    EXPECT_EQ(output(), crlf(want));
    EXPECT_EQ(errors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Boards, RegisterTest,
    ::testing::Values(BoardCase{"Sound", "", SOUND},
                      BoardCase{"TransmitLowBitReadsZero", "stuck0=6:01",
                                INTRO + M23 + INCREMENT + TRANSMIT + M28},
                      BoardCase{"TransmitLowTopBitReadsOne", "stuck1=6:80",
                                INTRO + M23 + INCREMENT + TRANSMIT + M28},
                      BoardCase{"TwoFailingPorts", "stuck1=7:02 stuck0=2:01",
                                INTRO + M24 + M25 + INCREMENT + M27 + TRANSMIT + M28},
                      BoardCase{"ReceiveHighReadsThreeAfterOne", "stuck1=3:02",
                                INTRO + M26 + INCREMENT + M27 + TRANSMIT},
                      BoardCase{"EveryPortFails", "stuck0=6:80 stuck0=7:08 stuck0=2:40 stuck0=3:04",
                                INTRO + M23 + M24 + M25 + M26 + INCREMENT + M27 + TRANSMIT + M28},
                      BoardCase{"UpperNibblesReadAsOnes", "stuck1=3:F0 stuck1=7:F0", SOUND},
                      BoardCase{"ReceiveHighUpperNibbleOnly", "stuck1=3:F0", SOUND},
                      BoardCase{"ReceiveCountRunsPast2048", "rxmax=801",
                                INTRO + NOREGERROR + INCREMENT + M27 + TRANSMIT},
                      BoardCase{"ReceiveCountStopsShort", "rxmax=7FF",
                                INTRO + NOREGERROR + INCREMENT + M27 + TRANSMIT},
                      BoardCase{"ReceiveCountMissesAStep", "rxskip=10",
                                INTRO + NOREGERROR + INCREMENT + M27 + TRANSMIT},
                      BoardCase{"ReceiveCountMissesTheFirstStep", "rxskip=1",
                                INTRO + NOREGERROR + INCREMENT + M27 + TRANSMIT},
                      BoardCase{"ReceiveCountMissesTheLastStep", "rxskip=7FF",
                                INTRO + NOREGERROR + INCREMENT + M27 + TRANSMIT},
                      BoardCase{"TransmitCountStopsAt2048", "txmax=800",
                                INTRO + NOREGERROR + INCREMENT + TRANSMIT + M28},
                      BoardCase{"TransmitCountStopsShortOfTheTop", "txmax=FFE",
                                INTRO + NOREGERROR + INCREMENT + TRANSMIT + M28},
                      BoardCase{"BothIncrementChecksFail", "rxmax=801 txmax=800",
                                INTRO + NOREGERROR + INCREMENT + M27 + TRANSMIT + M28},
                      BoardCase{"NoBoardAtTheCsrBase", "base=320",
                                INTRO + M23 + M24 + M25 + M26 + INCREMENT + M27 + TRANSMIT + M28},
                      // faults of the packet path do not touch the byte counts
                      BoardCase{"PacketFaultsIgnored",
                                "noarm=1 txshort=1 rxstall=1 odd=1 short=1 latency=0", SOUND}),
    [](const ::testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.name); });

class RegisterTestDirect : public ::testing::Test {
  protected:
    void SetUp() override
    {
        simboard.onexchange = nullptr;
        harnessreset();
    }
    void TearDown() override
    {
        restoreports();
        setpendingsignal(0);
    }
};

// The catalogue entry: dotest(4) runs the test at the current CSR base and gives 0.
TEST_F(RegisterTestDirect, CatalogueEntryAtTheCurrentBase)
{
    harnessreset("base=320");
    csrbase = 0x320;
    int16_t result = 1;
    EXPECT_EQ(runpart([&] { result = dotest(4); }), -1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(output(), crlf(SOUND));
}

// Only the six byte count and data ports are touched, never RCSR or TCSR, and the
// counts are left where the last step left them.
TEST_F(RegisterTestDirect, TouchesOnlyTheByteCountPorts)
{
    auto fake = std::make_unique<FakePorts>();
    fake->tosim = true;
    installfakeports(*fake);
    EXPECT_EQ(runpart([] { bcrtest(); }), -1);
    int reads[8] = {}, writes[8] = {}, zeros = 0;
    for (const PortAccess& a : fake->log) {
        ASSERT_GE(a.port, 0x300);
        ASSERT_LE(a.port, 0x307);
        (a.op == 'r' ? reads : writes)[a.port - 0x300]++;
        if (a.op == 'w' && a.port == 0x305 && a.value == 0) ++zeros;
    }
    EXPECT_EQ(reads[RCSR] + writes[RCSR], 0);
    EXPECT_EQ(reads[TCSR] + writes[TCSR], 0);
    EXPECT_EQ(reads[RDATA], 2049);
    EXPECT_EQ(writes[RDATA], 0);
    EXPECT_EQ(writes[TDATA], 4095);
    EXPECT_EQ(zeros, 4095);
    EXPECT_EQ(reads[TDATA], 0);
    // walking ones: 8 or 4 writes each, one clearing write per count
    EXPECT_EQ(writes[TBCRLO], 8 + 1);
    EXPECT_EQ(writes[TBCRHI], 4 + 1);
    EXPECT_EQ(writes[RBCRLO], 8 + 1);
    EXPECT_EQ(writes[RBCRHI], 4 + 1);
    restoreports();
    EXPECT_EQ(getrbcr(0x300), 2048);
    EXPECT_EQ(tbcrvalue(0x300), 4095);
    EXPECT_EQ(output(), crlf(SOUND));
}

// A signal ends the test at its next step: RCSR gets the value for the end, and
// nothing more is printed or touched.
TEST_F(RegisterTestDirect, SignalEndsItBetweenSteps)
{
    auto fake = std::make_unique<FakePorts>();
    FakePorts* f = fake.get();
    fake->reader = [f](uint16_t port) {
        if (port == 0x301) setpendingsignal(SIGINT); // during the receive check
        return f->written[port];
    };
    installfakeports(*fake);
    testparams.exitrcsr = 0x81;
    EXPECT_EQ(runpart([] { dotest(4); }), 128 + SIGINT);
    setpendingsignal(0);
    // a board whose counts never move: the receive check fails at its first step
    EXPECT_EQ(output(), crlf(INTRO + NOREGERROR + INCREMENT + M27 + TRANSMIT));
    ASSERT_FALSE(fake->log.empty());
    EXPECT_EQ(fake->log.back(), (PortAccess{'w', 0x300, 0x81}));
    for (const PortAccess& a : fake->log) EXPECT_NE(a.port, 0x305) << "the transmit check ran";
}

// The walking-ones pass leaves each port with its last pattern, and a failing
// port stops at its first wrong bit.
TEST_F(RegisterTestDirect, WalkbitsStopsAtTheFirstWrongBit)
{
    harnessreset("stuck0=2:10");
    EXPECT_EQ(walkbits(0x306, 8), 0);
    EXPECT_EQ(rdport(0x306), 0x80);
    EXPECT_EQ(walkbits(0x307, 4), 0);
    EXPECT_EQ(rdport(0x307), 0x08);

    auto fake = std::make_unique<FakePorts>();
    fake->tosim = true;
    installfakeports(*fake);
    EXPECT_EQ(walkbits(0x302, 8), 1);
    EXPECT_EQ(accesses(*fake, 0x300),
              (std::vector<std::string>{"w2=01", "r2=01", "w2=02", "r2=02", "w2=04", "r2=04",
                                        "w2=08", "r2=08", "w2=10", "r2=00"}));
}

TEST_F(RegisterTestDirect, ReadbcrHighFirst)
{
    auto fake = std::make_unique<FakePorts>();
    fake->reader = [](uint16_t port) { return port == 0x307 ? uint8_t{0xF5} : uint8_t{0x3C}; };
    installfakeports(*fake);
    EXPECT_EQ(readbcr(0x307, 0x306), 0x53C);
    EXPECT_EQ(accesses(*fake, 0x300), (std::vector<std::string>{"r7=F5", "r6=3C"}));
}

} // namespace
