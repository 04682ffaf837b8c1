// The packet exchange on the simulated board: every failure it can meet, provoked
// through the board's fault settings, with the exact message, the counters that
// moved, whether the adapter was idled and the result; the clean path in the three
// modes and to each kind of destination; the bounds of the polling waits.
#include "adapter/adapter.h"
#include "dialogs/mode.h"
#include "engine/exchange.h"
#include "engine/packet.h"
#include "frontend/testparams.h"
#include "platform/ports.h"
#include "report/counts.h"
#include "support/fakeports.h"
#include "support/harness.h"
#include "support/transcripts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t BASE = 0x300;
constexpr uint8_t OWNNODE = 0x2A; // the simulated board's node by default

// The writes of RCSR and TCSR after the first arming write, as "w4=11" words.
std::string csrwrites(const FakePorts& fake)
{
    std::string text;
    bool armed = false;
    for (const PortAccess& a : fake.log) {
        if (a.op != 'w' || (a.port != BASE + RCSR && a.port != BASE + TCSR)) continue;
        if (!armed) {
            armed = a.port == BASE + RCSR && (a.value & COPYR) != 0;
            continue;
        }
        char word[16];
        std::snprintf(word, sizeof word, "w%d=%02X", a.port - BASE, a.value);
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

// The idle state: RCSR gets the mode bits with OVR, then TCSR gets RNOK.
bool idled(const FakePorts& fake)
{
    const PortAccess* before = nullptr;
    for (const PortAccess& a : fake.log) {
        if (a.op != 'w') continue;
        if (before != nullptr && before->port == BASE + RCSR &&
            before->value == (testparams.modebits | OVR) && a.port == BASE + TCSR &&
            a.value == RNOK)
            return true;
        before = &a;
    }
    return false;
}

int reads(const FakePorts& fake, uint16_t offset, size_t from, size_t to)
{
    int count = 0;
    for (size_t i = from; i < to && i < fake.log.size(); ++i)
        if (fake.log[i].op == 'r' && fake.log[i].port == BASE + offset) ++count;
    return count;
}

// Index of the first write of value to the port at offset, or the log's size.
size_t firstwrite(const FakePorts& fake, uint16_t offset, uint8_t value, size_t from = 0)
{
    for (size_t i = from; i < fake.log.size(); ++i) {
        const PortAccess& a = fake.log[i];
        if (a.op == 'w' && a.port == BASE + offset && a.value == value) return i;
    }
    return fake.log.size();
}

// Index of the next write to any port of the block after index from.
size_t nextwrite(const FakePorts& fake, size_t from)
{
    for (size_t i = from + 1; i < fake.log.size(); ++i)
        if (fake.log[i].op == 'w') return i;
    return fake.log.size();
}

class PacketExchange : public ::testing::Test {
  protected:
    void TearDown() override { restoreports(); }

    // The board set up with sim, the mode and the destination chosen, the next
    // packet of n data words built (incrementing from 1234h), every access recorded.
    void prepare(const char* sim, int16_t mode, uint8_t dst, uint16_t n)
    {
        harnessreset(sim);
        ASSERT_EQ(setmode(mode), 0);
        testparams.mode = static_cast<uint8_t>(mode);
        testparams.dstnode = dst;
        words = n;
        build();
        fake.tosim = true;
        installfakeports(fake);
    }

    void build()
    {
        uint16_t state = 0, pattern = 0x1234;
        mkpkt(txbuf, words, 0, state, pattern, 2);
    }

    int exchange() { return xchgpkt(txbuf, rxbuf, words); }

    // The packet came back whole: the address bytes as the sender put them, the
    // sequence and data words as sent.
    void expectreceived(uint8_t dst, uint8_t src)
    {
        EXPECT_EQ(pktbytes(rxbuf)[0], dst);
        EXPECT_EQ(pktbytes(rxbuf)[1], src);
        std::vector<uint16_t> sent(txbuf.words + 1, txbuf.words + words + 2);
        std::vector<uint16_t> got(rxbuf.words + 1, rxbuf.words + words + 2);
        EXPECT_EQ(got, sent);
        // Read out as long as it was sent, whatever the count register said.
        size_t arming = 0;
        for (size_t i = 0; i < fake.log.size(); ++i) {
            const PortAccess& a = fake.log[i];
            if (a.op == 'w' && a.port == BASE + RCSR && (a.value & COPYR) != 0) arming = i;
        }
        EXPECT_EQ(reads(fake, RDATA, arming, fake.log.size()), 2 * (words + 2));
    }

    // A board that answers the exchange's reads itself, for the one condition that no
    // board behaviour shows: its receive byte count reads the packet's length for
    // every test of the exchange, and two more on the fourth read of the count, the
    // one taken just before the packet is read out. Writes go nowhere.
    void scriptmismatch()
    {
        uint16_t b = static_cast<uint16_t>(2 * (words + 2));
        fake.tosim = false;
        fake.reader = [this, b](uint16_t port) -> uint8_t {
            bool started = (fake.written[BASE + TCSR] & ORIGR) != 0;
            if (port == BASE + RBCRHI) ++rbcrreads; // each count is read high port first
            uint16_t rbcr = rbcrreads == 4 ? static_cast<uint16_t>(b + 2) : b;
            switch (port - BASE) {
            case RCSR: return static_cast<uint8_t>(testparams.modebits | (started ? 0 : COPYR));
            case RDATA: {
                uint8_t v = rxpos == 1 ? OWNNODE : pktbytes(txbuf)[rxpos];
                ++rxpos;
                return v;
            }
            case RBCRHI: return static_cast<uint8_t>(rbcr >> 8);
            case RBCRLO: return static_cast<uint8_t>(rbcr & 0xFF);
            case TCSR:
                if (!started) return 0;
                return tcsrreads++ == 0 ? (INITR | ORIGR) : INITR;
            case TBCRHI: return 0x08;
            case TBCRLO: return started ? 0x01 : 0x00; // 800h loaded, 801h sent
            default: return 0xFF;
            }
        };
    }

    FakePorts fake;
    uint16_t words = 0;
    int rbcrreads = 0;
    int tcsrreads = 0;
    uint16_t rxpos = 0;
};

struct FailCase {
    const char* name;
    const char* sim;    // the board's fault settings
    uint16_t n;         // data words
    bool scripted;      // the scripted backend instead of the board
    const char* shown;  // the whole output, \n for CR LF
    const char* counts; // the counters that moved
    const char* csr;    // RCSR and TCSR writes after the arming
    bool idle;          // the adapter was idled
    int result;
};

class ExchangeFailure : public PacketExchange, public ::testing::WithParamInterface<FailCase> {};

TEST_P(ExchangeFailure, ReportsCountsAndResult)
{
    const FailCase& c = GetParam();
    prepare(c.sim, 0, OWNNODE, c.n);
    if (c.scripted) scriptmismatch();
    int result = exchange();
    EXPECT_EQ(output(), crlf(c.shown));
    EXPECT_EQ(nonzero(errcounts), c.counts);
    EXPECT_EQ(csrwrites(fake), c.csr);
    EXPECT_EQ(idled(fake), c.idle);
    EXPECT_EQ(result, c.result);
    if (result == 1) expectreceived(OWNNODE, OWNNODE);
}

#define STAMPLINE " DEC 31, 1987  23:05:09.07 \n"

INSTANTIATE_TEST_SUITE_P(
    Faults, ExchangeFailure,
    ::testing::Values(
        FailCase{"CopyrNotSet", "noarm=1", 10, false,
                 " 3: Copy request bit <COPYR> did not set, rcsr=6hex - <MODE2,MODE1>\n",
                 "rcvtotal=1 rnotset=1", "w0=26 w4=20", true, 0},
        FailCase{"TbcrNot800AfterLoading", "txshort=1", 10, false,
                 "77: Transmit byte count didn't go to 800hex on DMA, tbcr = 7FFhex\n",
                 "xmittotal=1", "", false, 0},
        FailCase{"RnokBeforeStartGoesOn", "rnok=1", 10, false, "15: Token lost, " STAMPLINE,
                 "ringinit=1", "w4=11", false, 1},
        FailCase{"OrigrNotSeen170Bytes", "nostart=1", 83, false, "", "xmittotal=1 tnotset=1",
                 "w4=11 w0=26 w4=20", true, 0},
        // Below 170 bytes an unseen ORIGR counts as started: the wait runs out and
        // the byte count, never sent, is what the transmit check finds.
        FailCase{"OrigrNotSeen168BytesGoesOn", "nostart=1", 82, false,
                 "14: Transmit byte count didn't go to 801hex on transmit, tbcr = 758hex\n",
                 "xmittotal=1 bytecnt=1", "w4=11", false, 0},
        FailCase{"Rbcr106Silent", "", 51, false, "", "", "w4=11", false, 0},
        FailCase{"Rbcr106FromShortFrameSilent", "short=1", 52, false, "", "", "w4=11", false, 0},
        FailCase{"OrigrStillSet", "hang=1", 10, false,
                 "11: Originate enable <ORIGR> didn't clear, tcsr = 11hex - <INITR,ORIGR>\n",
                 "xmittotal=1 tnotclr=1", "w4=11", false, 0},
        FailCase{"Tmo", "tmo=1", 10, false,
                 "13: Transmit error bits set, tcsr = 18hex - <INITR,TMO>\n" STAMPLINE,
                 "xmittotal=1 timeout=1", "w4=11", false, 0},
        FailCase{"Tbadf", "tbadf=1", 10, false,
                 "13: Transmit error bits set, tcsr = 14hex - <INITR,TBADF>\n" STAMPLINE,
                 "xmittotal=1 tbadfmt=1", "w4=11", false, 0},
        FailCase{"TmoAndTbadf", "tmo=1 tbadf=1", 10, false,
                 "13: Transmit error bits set, tcsr = 1chex - <INITR,TMO,TBADF>\n" STAMPLINE,
                 "xmittotal=2 timeout=1 tbadfmt=1", "w4=11", false, 0},
        FailCase{"RefuseNeverPrinted", "refuse=1", 10, false, "", "xmittotal=1 refused=1", "w4=11",
                 false, 0},
        FailCase{"RefuseAndTmoNeverPrinted", "refuse=1 tmo=1", 10, false, "",
                 "xmittotal=2 refused=1 timeout=1", "w4=11", false, 0},
        FailCase{"TbcrNot801AfterSending", "txend=1", 10, false,
                 "14: Transmit byte count didn't go to 801hex on transmit, tbcr = 800hex\n",
                 "xmittotal=1 bytecnt=1", "w4=11", false, 0},
        FailCase{"TransmitFailureHidesReceive", "txend=1 parity=1", 10, false,
                 "14: Transmit byte count didn't go to 801hex on transmit, tbcr = 800hex\n",
                 "xmittotal=1 bytecnt=1", "w4=11", false, 0},
        FailCase{"CopyrStillSet", "drop=1", 10, false,
                 " 5: Packet sent and not received\n rcsr=7hex - <MODE2,MODE1,COPYR>\n"
                 " sndcnt = 12.\n",
                 "rcvtotal=1 rnotclr=1", "w4=11", false, 0},
        FailCase{"Perr", "parity=1", 10, false,
                 " 7: Receive parity error\n rcsr=16hex - <PERR,MODE2,MODE1>\n" STAMPLINE,
                 "rcvtotal=1 parity=1", "w4=11 w0=16", false, 0},
        FailCase{"PerrBeforeOvr", "parity=1 overrun=1", 10, false,
                 " 7: Receive parity error\n rcsr=36hex - <OVR,PERR,MODE2,MODE1>\n" STAMPLINE,
                 "rcvtotal=1 parity=1", "w4=11 w0=36", false, 0},
        FailCase{"Ovr", "overrun=1", 10, false,
                 " 8: Receive error bits set\n rcsr=26hex - <OVR,MODE2,MODE1>" STAMPLINE,
                 "rcvtotal=1 overrun=1", "w4=11", false, 0},
        FailCase{"Rbadf", "rbadf=1", 10, false,
                 " 8: Receive error bits set\n rcsr=ehex - <RBADF,MODE2,MODE1>" STAMPLINE,
                 "rcvtotal=1 rbadfmt=1", "w4=11", false, 0},
        FailCase{"OvrAndRbadf", "overrun=1 rbadf=1", 10, false,
                 " 8: Receive error bits set\n rcsr=2ehex - <OVR,RBADF,MODE2,MODE1>" STAMPLINE,
                 "rcvtotal=2 overrun=1 rbadfmt=1", "w4=11", false, 0},
        FailCase{"RbcrOdd", "odd=1", 10, false,
                 " 9: Received odd byte length packet,  rbcr = 19hex\n" STAMPLINE,
                 "rcvtotal=1 oddbyte=1", "w4=11", false, 0},
        FailCase{"RbcrHalfNotWords", "short=1", 10, false,
                 "10: Received packet size different from sent\n"
                 "    rbcr (received) = 16hex, sent = 18hex\n" STAMPLINE,
                 "rcvtotal=1 sizemis=1", "w4=11", false, 0},
        FailCase{"RbcrDiffersBeforeReadoutGoesOn", "", 10, true,
                 "79: BUG! Mismatch in packet lengths in rcvdma(), rcvsiz = 1Ahex, "
                 "pktsize = 18hex\n",
                 "", "w4=11", false, 1},
        FailCase{"RbcrDiffersAfterReadoutStillSucceeds", "rxstall=1", 10, false,
                 "81: Receive byte count register did not go back to received size after DMA\n"
                 "    received size = 18hex, rbcr = 17hex\n",
                 "rcvtotal=1", "w4=11", false, 1}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return info.param.name; });

#undef STAMPLINE

struct CleanCase {
    const char* name;
    int16_t mode;
    uint8_t dst;
    uint16_t n;
    const char* arming; // the first write of RCSR: the mode bits with COPYR
    int result;
    const char* counts;
    uint8_t rxdst, rxsrc; // the address bytes of the packet that came back
};

class ExchangeClean : public PacketExchange, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(ExchangeClean, ComesBackWithoutReport)
{
    const CleanCase& c = GetParam();
    prepare("", c.mode, c.dst, c.n);
    int result = exchange();
    EXPECT_EQ(output(), "");
    EXPECT_EQ(nonzero(errcounts), c.counts);
    EXPECT_EQ(result, c.result);
    EXPECT_FALSE(idled(fake));
    std::vector<std::string> log = accesses(fake, BASE);
    ASSERT_GE(log.size(), 3u);
    // The receive count is cleared, then the receiver armed with the mode bits.
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
              (std::vector<std::string>{"w2=00", "w3=00", c.arming}));
    EXPECT_EQ(csrwrites(fake), "w4=11");
    if (c.result == 1) expectreceived(c.rxdst, c.rxsrc);
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, ExchangeClean,
    ::testing::Values(
        CleanCase{"NormalOwnNode", 0, OWNNODE, 10, "w0=07", 1, "", OWNNODE, OWNNODE},
        CleanCase{"NormalBroadcast", 0, 0xFF, 10, "w0=07", 1, "", 0xFF, OWNNODE},
        CleanCase{"NormalRingStation", 0, 4, 10, "w0=07", 1, "", OWNNODE, 4},
        CleanCase{"NormalNobodyCopies", 0, 7, 10, "w0=07", 0, "xmittotal=1 refused=1", 0, 0},
        CleanCase{"NormalJustBelow106", 0, OWNNODE, 50, "w0=07", 1, "", OWNNODE, OWNNODE},
        CleanCase{"NormalJustAbove106", 0, 5, 52, "w0=07", 1, "", OWNNODE, 5},
        CleanCase{"DigitalAnyNode", 1, 7, 10, "w0=03", 1, "", 7, OWNNODE},
        CleanCase{"DigitalNoData", 1, OWNNODE, 0, "w0=03", 1, "", OWNNODE, OWNNODE},
        CleanCase{"AnalogAnyNode", 2, 7, 10, "w0=05", 1, "", 7, OWNNODE},
        CleanCase{"AnalogLargest", 2, 4, 1021, "w0=05", 1, "", 4, OWNNODE}),
    [](const ::testing::TestParamInfo<CleanCase>& info) { return info.param.name; });

TEST_F(PacketExchange, DestinationGoesIntoByteZero)
{
    prepare("", 1, 0x33, 4);
    txbuf.words[0] = 0xFFFF;
    ASSERT_EQ(exchange(), 1);
    EXPECT_EQ(txbuf.words[0], 0xFF33); // the source byte is left as it was
}

// A failure to load leaves the receiver armed; the next exchange arms it anew.
TEST_F(PacketExchange, LoadFailureLeavesReceiverArmed)
{
    prepare("txshort=2", 0, OWNNODE, 10);
    ASSERT_EQ(exchange(), 1);
    build();
    EXPECT_EQ(exchange(), 0);
    EXPECT_NE(rdport(BASE + RCSR) & COPYR, 0);
    build();
    EXPECT_EQ(exchange(), 1);
    expectreceived(OWNNODE, OWNNODE);
    EXPECT_EQ(output(),
              crlf("77: Transmit byte count didn't go to 800hex on DMA, tbcr = 7FFhex\n"));
    EXPECT_EQ(nonzero(errcounts), "xmittotal=1");
}

TEST_F(PacketExchange, ArmingWaitIs500Reads)
{
    prepare("noarm=1", 0, OWNNODE, 10);
    exchange();
    size_t arm = firstwrite(fake, RCSR, 0x07);
    // 500 polls, then one more read for the register shown in the report
    EXPECT_EQ(reads(fake, RCSR, arm, nextwrite(fake, arm)), 501);
}

TEST_F(PacketExchange, StartWaitIs500Reads)
{
    prepare("nostart=1", 0, OWNNODE, 83);
    exchange();
    size_t start = firstwrite(fake, TCSR, 0x11);
    EXPECT_EQ(reads(fake, TCSR, start, nextwrite(fake, start)), 500);
}

TEST_F(PacketExchange, CompletionWaitIs8000PollsAfterAShortStart)
{
    prepare("nostart=1", 0, OWNNODE, 82);
    exchange();
    size_t start = firstwrite(fake, TCSR, 0x11);
    // 500 start polls, 8001 reads in the wait (COPYR read in each, ORIGR being
    // clear), then the two tests of the transmit check.
    EXPECT_EQ(reads(fake, TCSR, start, fake.log.size()), 500 + 8001 + 2);
    EXPECT_EQ(reads(fake, RCSR, start, fake.log.size()), 8001);
}

// ORIGR reads 1 for latency reads of TCSR from the start; the start's poll takes one
// and the completion wait at most 8001, so a latency of 8002 ends the transmission on
// the transmit check's own read: a timed-out wait alone reports nothing.
TEST_F(PacketExchange, TimedOutWaitAloneReportsNothing)
{
    prepare("latency=8002", 0, OWNNODE, 10);
    EXPECT_EQ(exchange(), 1);
    EXPECT_EQ(output(), "");
    EXPECT_EQ(nonzero(errcounts), "");
    expectreceived(OWNNODE, OWNNODE);
}

TEST_F(PacketExchange, OrigrSetPastTheWaitIsReported)
{
    prepare("latency=8003", 0, OWNNODE, 10);
    EXPECT_EQ(exchange(), 0);
    EXPECT_EQ(output().rfind(crlf("11: Originate enable <ORIGR> didn't clear, tcsr = "), 0), 0u)
        << output();
    EXPECT_EQ(nonzero(errcounts), "xmittotal=1 tnotclr=1");
}

} // namespace
