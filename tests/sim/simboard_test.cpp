// The simulated board driven through the port helpers alone, as the exerciser
// drives a real board: power-on, a clean exchange in each mode step by step, the
// ring, the byte counts and their limits, stuck bits, and the empty blocks.
#include "platform/ports.h"
#include "sim/simboard.h"
#include "support/harness.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The board's register block as the board's documentation names it.
constexpr uint16_t BASE = 0x300;
// Offsets added to the base of the register block. A byte count is split over two ports, so the
// receive count is the low nibble of port 3 followed by the eight bits of port 2.
constexpr uint16_t RCSR = 0, RDATA = 1, RBCRLO = 2, RBCRHI = 3;
constexpr uint16_t TCSR = 4, TDATA = 5, TBCRLO = 6, TBCRHI = 7;
// Bits of RCSR. COPYR arms the receiver and clears when a frame has come in; OVR and PERR are
// status bits, cleared by writing a 1.
constexpr uint8_t OVR = 0x20, PERR = 0x10, COPYR = 0x01;
// Bits of TCSR. Some values equal those of RCSR bits, 20h being RNOK here and OVR there, so a mask
// is meaningful only with its own register.
constexpr uint8_t RNOK = 0x20, INITR = 0x10, REFUSE = 0x02, ORIGR = 0x01;
// The node number the simulated board has unless a test sets another with "node=".
constexpr uint8_t NODE = 0x2A;

uint16_t count(uint16_t base, uint16_t high, uint16_t low)
{
    // Only the low nibble of the high port belongs to the count, so the mask keeps other bits,
    // such as stuck ones, out of the result.
    uint16_t h = rdport(base + high) & 0x0F;
    return static_cast<uint16_t>(h << 8 | rdport(base + low));
}

uint16_t rbcr(uint16_t base = BASE)
{
    return count(base, RBCRHI, RBCRLO);
}

uint16_t tbcr(uint16_t base = BASE)
{
    return count(base, TBCRHI, TBCRLO);
}

void setrbcr(uint16_t v, uint16_t base = BASE)
{
    wrport(base + RBCRLO, v & 0xFF);
    wrport(base + RBCRHI, v >> 8);
}

// Each of the two writes also puts the transmit buffer position back to 0. The tests therefore
// call this once before loading a frame and again before the start, since loading has moved the
// count away from 2048 - b.
void settbcr(uint16_t v, uint16_t base = BASE)
{
    wrport(base + TBCRLO, v & 0xFF);
    wrport(base + TBCRHI, v >> 8);
}

// A test packet of b bytes: destination, a source the board must replace, the
// sequence word and data bytes.
std::vector<uint8_t> frame(uint8_t dest, uint16_t b)
{
    // b must be at least 2, because the two address bytes are stored without a check.
    std::vector<uint8_t> f(b);
    f[0] = dest;
    f[1] = 0x00;
    // The data step by 7 and wrap at 256: byte 2 is 3Fh, byte 3 is 46h. Neighbouring bytes always
    // differ, so a lost or shifted byte shows in the comparison.
    for (uint16_t i = 2; i < b; ++i) f[i] = static_cast<uint8_t>(0x31 + 7 * i);
    return f;
}

class SimBoardPorts : public ::testing::Test {
  protected:
    void SetUp() override
    {
        simboard.onexchange = nullptr;
        harnessreset();
    }
    void TearDown() override { simboard.onexchange = nullptr; }
    // Starts the board again with other settings in the middle of a test. Values in the setting
    // string such as rxmax, rxskip, base, node and the stuck masks are hexadecimal.
    void board(const char* sim)
    {
        simboard.onexchange = nullptr;
        harnessreset(sim);
    }
};

TEST_F(SimBoardPorts, EveryRegisterReadsZeroAtPowerOn)
{
    // The two data ports are left out: a read of RDATA would advance the receive count that this
    // loop expects to be 0.
    for (uint16_t offset : {RCSR, RBCRLO, RBCRHI, TCSR, TBCRLO, TBCRHI})
        EXPECT_EQ(rdport(BASE + offset), 0) << "offset " << offset;
}

TEST_F(SimBoardPorts, UndrivenBitsReadBackAsWritten)
{
    // Bits that the board does not drive behave as plain storage, so the next write, which has
    // them as 0, clears them again.
    wrport(BASE + RCSR, 0xC6); // RINT, RINTEN, MODE2, MODE1
    EXPECT_EQ(rdport(BASE + RCSR), 0xC6);
    wrport(BASE + RCSR, 0x38); // OVR, PERR, RBADF: set only by the board
    EXPECT_EQ(rdport(BASE + RCSR), 0x00);
    wrport(BASE + TCSR, 0xDE); // TINT, TINTEN, INITR kept; RNOK, TMO, TBADF, REFUSE not
    EXPECT_EQ(rdport(BASE + TCSR), 0xD0);
    wrport(BASE + TCSR, 0x00);
    EXPECT_EQ(rdport(BASE + TCSR), 0x00);
}

TEST_F(SimBoardPorts, ByteCountsAreTwelveBits)
{
    wrport(BASE + RBCRHI, 0xFF);
    wrport(BASE + RBCRLO, 0xA5);
    EXPECT_EQ(rdport(BASE + RBCRHI), 0x0F);
    EXPECT_EQ(rdport(BASE + RBCRLO), 0xA5);
    // Only the low nibble of 13h is stored, which together with A5h in the low port makes 3A5h.
    wrport(BASE + RBCRHI, 0x13);
    EXPECT_EQ(rbcr(), 0x3A5); // the low port kept its value
    wrport(BASE + TBCRLO, 0x5A);
    wrport(BASE + TBCRHI, 0xF9);
    EXPECT_EQ(rdport(BASE + TBCRHI), 0x09);
    EXPECT_EQ(tbcr(), 0x95A);
    // Clearing the low port leaves the 9 in the high port, so the two halves can be written
    // independently.
    wrport(BASE + TBCRLO, 0x00);
    EXPECT_EQ(tbcr(), 0x900);
}

// A clean exchange, register by register, in each mode.
struct Route {
    const char* name;
    const char* sim;
    // Mode bits of RCSR: 06h and 00h are normal, 02h is digital loopback, 04h analog loopback.
    uint8_t modebits;
    uint8_t dest;    // destination byte sent
    // In loopback, and for a frame to its own node or to FFh, the board gets its frame back with
    // its own node as source. A frame to a ring station comes back as if that station had sent it:
    // sent to 04h, it is received with destination 2Ah and source 04h.
    uint8_t gotdest; // destination and source bytes received
    uint8_t gotsrc;
};

class SimBoardExchange : public ::testing::TestWithParam<Route> {
  protected:
    void SetUp() override
    {
        simboard.onexchange = nullptr;
        harnessreset(GetParam().sim);
    }
};

TEST_P(SimBoardExchange, RegistersAtEachStep)
{
    const Route& r = GetParam();
    const uint16_t b = 24;
    const uint8_t m = r.modebits;
    std::vector<uint8_t> sent = frame(r.dest, b);

    // idle: OVR and RNOK written as 1 read back as 0
    wrport(BASE + RCSR, m | OVR);
    // RNOK is a status bit, so this write does not set it, and with INITR and ORIGR at 0 nothing
    // is started.
    wrport(BASE + TCSR, RNOK);
    EXPECT_EQ(rdport(BASE + RCSR), m);
    EXPECT_EQ(rdport(BASE + TCSR), 0x00);

    // arming
    setrbcr(0);
    // The count is cleared before COPYR is set, so that what RBCR shows after reception is due to
    // the frame alone.
    wrport(BASE + RCSR, m | COPYR);
    EXPECT_EQ(rdport(BASE + RCSR), m | COPYR);
    EXPECT_EQ(rbcr(), 0);

    // loading: TBCR counts up from 2048 - b to 800h
    settbcr(2048 - b);
    EXPECT_EQ(tbcr(), 2048 - b);
    EXPECT_EQ(blkout(BASE + TDATA, sent.data(), b), b);
    EXPECT_EQ(tbcr(), 0x800);

    // start: TBCR loaded again, no RNOK; ORIGR reads 1 for latency (2) reads of TCSR
    settbcr(2048 - b);
    // This read comes before the start and so does not use up one of the two busy reads.
    EXPECT_EQ(rdport(BASE + TCSR), 0x00);
    wrport(BASE + TCSR, INITR | ORIGR);
    EXPECT_EQ(rdport(BASE + TCSR), INITR | ORIGR);
    // Only reads of TCSR move the transmission on, so looking at RCSR between two of them changes
    // nothing.
    EXPECT_EQ(rdport(BASE + RCSR), m | COPYR); // nothing received while it is sent
    EXPECT_EQ(rdport(BASE + TCSR), INITR | ORIGR);
    EXPECT_EQ(rdport(BASE + TCSR), INITR);
    // A finished transmission leaves 801h, one more than the 800h that loading alone gives.
    EXPECT_EQ(tbcr(), 0x801);

    // the frame is in: COPYR clear, RBCR its length
    EXPECT_EQ(rdport(BASE + RCSR), m);
    EXPECT_EQ(rbcr(), b);

    // reading out from 0 brings RBCR back to the length
    setrbcr(0);
    // RBCR is also the read position and stands at the frame's length after reception, which is
    // why it was set to 0 before the data is read.
    std::vector<uint8_t> got(b);
    EXPECT_EQ(blkin(BASE + RDATA, got.data(), b), b);
    EXPECT_EQ(rbcr(), b);
    // Only the two address bytes may differ from what was sent; all data bytes must come back
    // unchanged.
    std::vector<uint8_t> want = sent;
    want[0] = r.gotdest;
    want[1] = r.gotsrc;
    EXPECT_EQ(got, want);
    // Reading the frame out neither restarts nor rearms the board, so both control registers keep
    // their values.
    EXPECT_EQ(rdport(BASE + TCSR), INITR);
    EXPECT_EQ(rdport(BASE + RCSR), m);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SimBoardExchange,
    ::testing::Values(Route{"NormalToSelf", nullptr, 0x06, NODE, NODE, NODE},
                      Route{"NormalToAll", nullptr, 0x06, 0xFF, 0xFF, NODE},
                      Route{"ModeBitsZeroAsNormal", nullptr, 0x00, NODE, NODE, NODE},
                      Route{"NormalToRingStation", nullptr, 0x06, 0x04, NODE, 0x04},
                      Route{"NormalToOtherRingStation", nullptr, 0x06, 0x05, NODE, 0x05},
                      Route{"OwnNodeAndRingSet", "node=31 ring=12,7F", 0x06, 0x7F, 0x31, 0x7F},
                      Route{"DigitalLoopbackToNobody", nullptr, 0x02, 0x07, 0x07, NODE},
                      Route{"DigitalLoopbackToRingStation", nullptr, 0x02, 0x04, 0x04, NODE},
                      Route{"AnalogLoopbackToNobody", nullptr, 0x04, 0x07, 0x07, NODE},
                      Route{"AnalogLoopbackToSelf", "node=3", 0x04, 0x03, 0x03, 0x03}),
    [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

// A frame for a node that nobody copies: the transmission ends refused.
struct Refused {
    const char* sim;
    uint8_t modebits;
    uint8_t dest;
};

class SimBoardRefuse : public ::testing::TestWithParam<Refused> {
  protected:
    void SetUp() override
    {
        simboard.onexchange = nullptr;
        harnessreset(GetParam().sim);
    }
};

TEST_P(SimBoardRefuse, NothingReceived)
{
    const uint8_t m = GetParam().modebits;
    const uint16_t b = 10;
    std::vector<uint8_t> sent = frame(GetParam().dest, b);
    setrbcr(0);
    wrport(BASE + RCSR, m | COPYR);
    settbcr(2048 - b);
    blkout(BASE + TDATA, sent.data(), b);
    settbcr(2048 - b);
    wrport(BASE + TCSR, INITR | ORIGR);
    // The default latency is two busy reads, so the third read is the first to show the end and
    // REFUSE with it.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(rdport(BASE + TCSR), INITR | ORIGR);
    EXPECT_EQ(rdport(BASE + TCSR), INITR | REFUSE);
    EXPECT_EQ(tbcr(), 0x801);
    // The receiver stays armed and its count stays 0 however often RCSR is read, so a refused
    // frame never arrives late.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(rdport(BASE + RCSR), m | COPYR);
    EXPECT_EQ(rbcr(), 0);

    // a write of 1 clears REFUSE
    wrport(BASE + TCSR, REFUSE);
    EXPECT_EQ(rdport(BASE + TCSR), 0x00);
}

// Stations 04h and 05h belong to the default ring, and "ring=" replaces that set, so they refuse
// once they are not listed. With "node=4" the usual 2Ah no longer belongs to the board and is
// refused as well.
INSTANTIATE_TEST_SUITE_P(
    Nodes, SimBoardRefuse,
    ::testing::Values(Refused{nullptr, 0x06, 0x07}, Refused{nullptr, 0x00, 0x07},
                      Refused{nullptr, 0x06, 0x00}, Refused{"ring=", 0x06, 0x04},
                      Refused{"ring=9 node=4", 0x06, 0x2A}, Refused{"ring=9", 0x06, 0x05}));

TEST_F(SimBoardPorts, NextStartClearsRefuse)
{
    const uint16_t b = 6;
    // The first pass goes to a node that nobody has and ends refused; the second goes to the board
    // itself.
    for (uint8_t dest : {uint8_t{0x07}, NODE}) {
        std::vector<uint8_t> sent = frame(dest, b);
        setrbcr(0);
        wrport(BASE + RCSR, 0x06 | COPYR);
        settbcr(2048 - b);
        blkout(BASE + TDATA, sent.data(), b);
        settbcr(2048 - b);
        // REFUSE is 0 in this value, so it is the start itself, and not a written 1, that removes
        // the REFUSE left by the first pass.
        wrport(BASE + TCSR, INITR | ORIGR);
        // Two reads find ORIGR still set and the third ends the transmission, so the next pass
        // starts from a finished one.
        for (int i = 0; i < 3; ++i) rdport(BASE + TCSR);
    }
    EXPECT_EQ(rdport(BASE + TCSR), INITR); // the second, delivered, shows no REFUSE
    EXPECT_EQ(rdport(BASE + RCSR), 0x06);
    EXPECT_EQ(rbcr(), b);
}

TEST_F(SimBoardPorts, FrameToUnarmedReceiverIsLost)
{
    const uint16_t b = 8;
    std::vector<uint8_t> sent = frame(NODE, b);
    // Digital loopback without COPYR: the frame comes back to a receiver that is not armed.
    wrport(BASE + RCSR, 0x02);
    settbcr(2048 - b);
    blkout(BASE + TDATA, sent.data(), b);
    settbcr(2048 - b);
    wrport(BASE + TCSR, INITR | ORIGR);
    for (int i = 0; i < 5; ++i) rdport(BASE + TCSR);
    // The transmit side still finishes and reaches 801h, although the receive count stays at 0.
    EXPECT_EQ(tbcr(), 0x801);
    EXPECT_EQ(rdport(BASE + RCSR), 0x02);
    EXPECT_EQ(rbcr(), 0);
}

TEST_F(SimBoardPorts, WriteWithoutCopyrLeavesTheReceiverArmed)
{
    const uint16_t b = 8;
    std::vector<uint8_t> sent = frame(NODE, b);
    setrbcr(0);
    wrport(BASE + RCSR, 0x02 | COPYR);
    // A 0 written to COPYR does not disarm the receiver, so the frame sent below is still
    // received.
    wrport(BASE + RCSR, 0x02 | OVR); // as the idle state writes it
    EXPECT_EQ(rdport(BASE + RCSR), 0x02 | COPYR);
    settbcr(2048 - b);
    blkout(BASE + TDATA, sent.data(), b);
    settbcr(2048 - b);
    wrport(BASE + TCSR, INITR | ORIGR);
    for (int i = 0; i < 3; ++i) rdport(BASE + TCSR);
    EXPECT_EQ(rdport(BASE + RCSR), 0x02);
    EXPECT_EQ(rbcr(), b);
}

TEST_F(SimBoardPorts, WriteWithoutOrigrAbandonsTheTransmission)
{
    const uint16_t b = 8;
    std::vector<uint8_t> sent = frame(NODE, b);
    setrbcr(0);
    wrport(BASE + RCSR, 0x02 | COPYR);
    settbcr(2048 - b);
    blkout(BASE + TDATA, sent.data(), b);
    settbcr(2048 - b);
    wrport(BASE + TCSR, INITR | ORIGR);
    EXPECT_EQ(rdport(BASE + TCSR), INITR | ORIGR);
    // ORIGR is written as 0 while the frame is still on its way, after one of the two busy reads.
    wrport(BASE + TCSR, INITR);
    // Ten reads are more than the latency had left, so a transmission that was only delayed would
    // have ended by now.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rdport(BASE + TCSR), INITR);
    EXPECT_EQ(rdport(BASE + RCSR), 0x02 | COPYR);
    EXPECT_EQ(rbcr(), 0);
    // 801h marks a finished transmission, so the count must not have reached it.
    EXPECT_NE(tbcr(), 0x801);
}

// The frame sent is the first 2048 - TBCR bytes of the transmit buffer, and each
// write of a TBCR port puts the buffer position back to 0.
TEST_F(SimBoardPorts, TransmitBufferPositionAndLength)
{
    const uint8_t first[] = {NODE, 0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x99};
    const uint8_t second[] = {0x11, 0x22};
    setrbcr(0);
    wrport(BASE + RCSR, 0x02 | COPYR);
    // The count asks for six bytes although eight are loaded, so EEh and 99h must not be sent.
    settbcr(2048 - 6);
    blkout(BASE + TDATA, first, sizeof first);
    // One write to the low port is enough to rewind the buffer, and it does not erase the bytes
    // already loaded.
    wrport(BASE + TBCRLO, 0x00);
    blkout(BASE + TDATA, second, sizeof second); // over bytes 0 and 1
    settbcr(2048 - 6);
    wrport(BASE + TCSR, INITR | ORIGR);
    for (int i = 0; i < 3; ++i) rdport(BASE + TCSR);
    EXPECT_EQ(rbcr(), 6);
    setrbcr(0);
    uint8_t got[6];
    blkin(BASE + RDATA, got, 6);
    // 11h replaced the first destination and survives, as digital loopback keeps it. The 22h in
    // byte 1 gives way to the board's own node as source, and the data from AAh on are left from
    // the first load.
    const uint8_t want[6] = {0x11, NODE, 0xAA, 0xBB, 0xCC, 0xDD};
    EXPECT_EQ(std::vector<uint8_t>(got, got + 6), std::vector<uint8_t>(want, want + 6));
}

class SimBoardLatency : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override
    {
        simboard.onexchange = nullptr;
        // The number is written in decimal and must be read as decimal, since the case 100 expects
        // exactly 100 busy reads. This differs from settings such as rxskip=10, which means 10h.
        std::string sim = "latency=" + std::to_string(GetParam());
        harnessreset(sim.c_str());
    }
};

TEST_P(SimBoardLatency, OrigrReadsOneForThatManyReadsOfTcsr)
{
    const uint16_t b = 4;
    std::vector<uint8_t> sent = frame(NODE, b);
    setrbcr(0);
    wrport(BASE + RCSR, 0x06 | COPYR);
    settbcr(2048 - b);
    blkout(BASE + TDATA, sent.data(), b);
    settbcr(2048 - b);
    wrport(BASE + TCSR, INITR | ORIGR);
    // With latency 0 this loop is skipped, and the first read of TCSR after the start already
    // shows the end.
    for (int i = 0; i < GetParam(); ++i) {
        EXPECT_EQ(rdport(BASE + TCSR), INITR | ORIGR) << "read " << i + 1;
        EXPECT_EQ(rdport(BASE + RCSR), 0x06 | COPYR); // RCSR reads do not move it on
        // The transmit count keeps its loaded value until the frame has gone and then goes
        // straight to 801h.
        EXPECT_EQ(tbcr(), 2048 - b);
    }
    EXPECT_EQ(rdport(BASE + TCSR), INITR);
    EXPECT_EQ(tbcr(), 0x801);
    EXPECT_EQ(rdport(BASE + RCSR), 0x06);
}

INSTANTIATE_TEST_SUITE_P(Reads, SimBoardLatency, ::testing::Values(0, 1, 2, 5, 100));

// Reads of the receive data port from RBCR start, and RBCR after each.
struct RxCountCase {
    const char* sim;
    uint16_t start;
    std::vector<uint16_t> after;
};

class SimBoardRxCount : public ::testing::TestWithParam<RxCountCase> {
  protected:
    void SetUp() override
    {
        simboard.onexchange = nullptr;
        harnessreset(GetParam().sim);
    }
};

TEST_P(SimBoardRxCount, AdvancesOnDataReads)
{
    setrbcr(GetParam().start);
    std::vector<uint16_t> got;
    for (size_t i = 0; i < GetParam().after.size(); ++i) {
        // The byte itself is ignored; only its effect on the count matters. Reading the two count
        // ports does not advance it.
        rdport(BASE + RDATA);
        got.push_back(rbcr());
    }
    EXPECT_EQ(got, GetParam().after);
}

// Without settings the count stops at 800h, and rxmax moves that limit. rxskip names a value that
// counting jumps over: with 10 the step from Fh goes to 11h. A count that is set to 10h by a write
// is kept and goes on to 11h.
INSTANTIATE_TEST_SUITE_P(
    Limits, SimBoardRxCount,
    ::testing::Values(RxCountCase{nullptr, 0, {1, 2, 3}},
                      RxCountCase{nullptr, 0x7FE, {0x7FF, 0x800, 0x800, 0x800}},
                      RxCountCase{"rxmax=801", 0x7FE, {0x7FF, 0x800, 0x801, 0x801}},
                      RxCountCase{"rxmax=FFF", 0xFFD, {0xFFE, 0xFFF, 0xFFF}},
                      RxCountCase{"rxmax=3", 0, {1, 2, 3, 3}}, RxCountCase{"rxmax=0", 0, {0, 0}},
                      RxCountCase{"rxskip=10", 0xD, {0xE, 0xF, 0x11, 0x12}},
                      RxCountCase{"rxskip=10", 0x10, {0x11, 0x12}},
                      RxCountCase{"rxskip=1", 0, {2, 3}},
                      RxCountCase{"rxskip=7FF", 0x7FD, {0x7FE, 0x800, 0x800}}));

// Four bytes bring the count to 4 and the fifth jumps over 5 to 6. Twelve more would pass the
// limit, so it stays at 9.
TEST_F(SimBoardPorts, RxCountAdvancesOnBlockReadsToo)
{
    board("rxskip=5 rxmax=9");
    setrbcr(0);
    uint8_t got[12];
    blkin(BASE + RDATA, got, 4);
    EXPECT_EQ(rbcr(), 4);
    blkin(BASE + RDATA, got, 1);
    EXPECT_EQ(rbcr(), 6);
    blkin(BASE + RDATA, got, 12);
    EXPECT_EQ(rbcr(), 9);
}

struct TxCountCase {
    const char* sim;
    uint16_t start;
    std::vector<uint16_t> after;
};

class SimBoardTxCount : public ::testing::TestWithParam<TxCountCase> {
  protected:
    void SetUp() override
    {
        simboard.onexchange = nullptr;
        harnessreset(GetParam().sim);
    }
};

TEST_P(SimBoardTxCount, AdvancesOnDataWrites)
{
    settbcr(GetParam().start);
    std::vector<uint16_t> got;
    for (size_t i = 0; i < GetParam().after.size(); ++i) {
        // The value written does not matter here; each write to the data port counts as one byte.
        wrport(BASE + TDATA, 0);
        got.push_back(tbcr());
    }
    EXPECT_EQ(got, GetParam().after);
}

// The transmit count passes 800h and by default stops only at FFFh, whereas the receive count
// stops at 800h. txmax lowers the limit.
INSTANTIATE_TEST_SUITE_P(Limits, SimBoardTxCount,
                         ::testing::Values(TxCountCase{nullptr, 0, {1, 2, 3}},
                                           TxCountCase{nullptr, 0x7FF, {0x800, 0x801, 0x802}},
                                           TxCountCase{nullptr, 0xFFD, {0xFFE, 0xFFF, 0xFFF}},
                                           TxCountCase{
                                               "txmax=800", 0x7FE, {0x7FF, 0x800, 0x800, 0x800}},
                                           TxCountCase{"txmax=0", 0, {0, 0}}));

TEST_F(SimBoardPorts, TxCountAdvancesOnBlockWrites)
{
    board("txmax=805");
    uint8_t bytes[16] = {};
    // Eight bytes from 7F8h give 800h. Sixteen more would give 810h, but the count is held at
    // 805h.
    settbcr(0x7F8);
    blkout(BASE + TDATA, bytes, 8);
    EXPECT_EQ(tbcr(), 0x800);
    blkout(BASE + TDATA, bytes, 16);
    EXPECT_EQ(tbcr(), 0x805);
}

// The limits hold back only the advance by data bytes.
TEST_F(SimBoardPorts, FrameSetsCountsWhateverTheLimits)
{
    // Both limits are 10h, so 16, less than the 40 bytes of the frame.
    board("rxmax=10 txmax=10");
    const uint16_t b = 40;
    std::vector<uint8_t> sent = frame(NODE, b);
    setrbcr(0);
    wrport(BASE + RCSR, 0x02 | COPYR);
    settbcr(2048 - b);
    blkout(BASE + TDATA, sent.data(), b);
    EXPECT_EQ(tbcr(), 2048 - b); // above txmax: no byte counted
    settbcr(2048 - b);
    wrport(BASE + TCSR, INITR | ORIGR);
    for (int i = 0; i < 3; ++i) rdport(BASE + TCSR);
    EXPECT_EQ(tbcr(), 0x801);
    // Reception sets the count to the frame's length, 40, although counting by reads would stop at
    // 16.
    EXPECT_EQ(rbcr(), b);
    setrbcr(0);
    std::vector<uint8_t> got(b);
    blkin(BASE + RDATA, got.data(), b);
    EXPECT_EQ(rbcr(), 0x10);
    // Bytes 0 and 1 are left out because the board replaces the source address. Bytes from 16 on
    // are left out because the count stands still at 10h from there.
    EXPECT_EQ(std::vector<uint8_t>(got.begin() + 2, got.begin() + 16),
              std::vector<uint8_t>(sent.begin() + 2, sent.begin() + 16));
}

// Stuck bits act on every read of their port, through single and block reads.
TEST_F(SimBoardPorts, StuckBitsOnEveryRead)
{
    // Each setting gives a port offset and a hexadecimal mask of the bits that always read as 0 or
    // as 1. RDATA has one of both kinds: bit 0 reads 0 and bit 6 reads 1.
    board("stuck1=0:80 stuck0=1:01 stuck1=1:40 stuck0=3:0F stuck1=4:01 stuck0=6:81");
    EXPECT_EQ(rdport(BASE + RCSR), 0x80);
    EXPECT_EQ(rdport(BASE + TCSR), ORIGR);
    wrport(BASE + TBCRLO, 0xFF);
    // FFh without the bits of 81h reads as 7Eh.
    EXPECT_EQ(rdport(BASE + TBCRLO), 0x7E);
    EXPECT_EQ(rdport(BASE + TBCRLO), 0x7E);

    const uint16_t b = 6;
    const uint8_t sent[b] = {NODE, 0x00, 0xFF, 0x01, 0x3E, 0x80};
    setrbcr(0);
    wrport(BASE + RCSR, 0x02 | COPYR);
    // Mode bit 02h and COPYR 01h, with the stuck 80h added.
    EXPECT_EQ(rdport(BASE + RCSR), 0x83);
    settbcr(2048 - b);
    blkout(BASE + TDATA, sent, b);
    settbcr(2048 - b);
    wrport(BASE + TCSR, INITR | ORIGR);
    // ORIGR is stuck at 1, so the end of the transmission cannot be seen in TCSR; the loop just
    // makes the three reads that finish it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rdport(BASE + TCSR) & ORIGR, ORIGR);
    EXPECT_EQ(rdport(BASE + RCSR), 0x82); // the frame is in; stuck bits do not stop the board

    setrbcr(0);
    uint8_t got[b];
    blkin(BASE + RDATA, got, 3);
    // A single read between two block reads shows that both ways share one position and apply the
    // same stuck bits.
    got[3] = static_cast<uint8_t>(rdport(BASE + RDATA));
    blkin(BASE + RDATA, got + 4, 2);
    // Each byte is the received one with bit 0 cleared and bit 6 set: 2Ah becomes 6Ah, 01h becomes
    // 40h and 80h becomes C0h. The second byte is the node number put in as source.
    const uint8_t want[b] = {0x6A, 0x6A, 0xFE, 0x40, 0x7E, 0xC0};
    EXPECT_EQ(std::vector<uint8_t>(got, got + b), std::vector<uint8_t>(want, want + b));
    // RBCR high reads 0 but the count itself went on
    EXPECT_EQ(rdport(BASE + RBCRHI), 0x00);
    EXPECT_EQ(rdport(BASE + RBCRLO), b);

    uint8_t block[3];
    // A block read takes all its bytes from the same port, so RCSR is read three times and its
    // neighbours are not touched.
    blkin(BASE + RCSR, block, 3);
    for (uint8_t v : block) EXPECT_EQ(v, 0x82);
}

TEST_F(SimBoardPorts, StuckOneWinsOverStuckZero)
{
    // The zeros are applied first and the ones after them: 0Ah loses its whole low nibble and then
    // gains 05h, so the port reads 05h whatever is written.
    board("stuck0=7:0F stuck1=7:05");
    wrport(BASE + TBCRHI, 0x0A);
    EXPECT_EQ(rdport(BASE + TBCRHI), 0x05);
    wrport(BASE + TBCRHI, 0x00);
    EXPECT_EQ(rdport(BASE + TBCRHI), 0x05);
}

// Only the board's own block answers; every other port reads FFh and takes no
// write.
struct BlockCase {
    const char* sim;
    uint16_t base;
    // Ports outside the board's eight, among them the ones just below and just above the block
    // where the case lists them.
    std::vector<uint16_t> empty;
};

class SimBoardBlocks : public ::testing::TestWithParam<BlockCase> {
  protected:
    void SetUp() override
    {
        simboard.onexchange = nullptr;
        harnessreset(GetParam().sim);
    }
};

TEST_P(SimBoardBlocks, OtherBlocksReadFF)
{
    const uint16_t base = GetParam().base;
    for (uint16_t port : GetParam().empty) {
        EXPECT_EQ(rdport(port), 0xFF) << std::hex << port;
        wrport(port, 0x01);
        EXPECT_EQ(rdport(port), 0xFF) << std::hex << port;
        // The buffer starts with values other than FFh, so the check after blkin proves that all
        // four bytes were overwritten.
        uint8_t bytes[4] = {1, 2, 3, 4};
        // Block transfers report the full length even where no board answers, so the returned
        // count cannot be used to detect one.
        EXPECT_EQ(blkout(port, bytes, 4), 4);
        EXPECT_EQ(blkin(port, bytes, 4), 4);
        for (uint8_t v : bytes) EXPECT_EQ(v, 0xFF) << std::hex << port;
    }
    // the board itself saw none of it
    for (uint16_t offset : {RCSR, RBCRLO, RBCRHI, TCSR, TBCRLO, TBCRHI})
        EXPECT_EQ(rdport(base + offset), 0) << "offset " << offset;
    EXPECT_EQ(simboard.now.k, 0u);
    // The board still stores a write at its own base, so the zeros above come from a working board
    // and not from a dead one.
    wrport(base + RBCRLO, 0x5C);
    EXPECT_EQ(rdport(base + RBCRLO), 0x5C);
}

INSTANTIATE_TEST_SUITE_P(
    Bases, SimBoardBlocks,
    ::testing::Values(
        BlockCase{nullptr,
                  0x300,
                  {0x2F8, 0x2FF, 0x308, 0x30D, 0x30E, 0x30F, 0x320, 0x37F, 0x0000, 0xFFFF}},
        BlockCase{"base=320", 0x320, {0x300, 0x301, 0x302, 0x306, 0x307, 0x328, 0x31F}},
        BlockCase{"base=378", 0x378, {0x300, 0x370, 0x377, 0x380}}));

TEST_F(SimBoardPorts, ExchangeAtAnotherBase)
{
    board("base=348");
    const uint16_t base = 0x348;
    const uint16_t b = 12;
    std::vector<uint8_t> sent = frame(0x05, b);
    setrbcr(0, base);
    wrport(base + RCSR, 0x06 | COPYR);
    settbcr(2048 - b, base);
    blkout(base + TDATA, sent.data(), b);
    EXPECT_EQ(tbcr(base), 0x800);
    settbcr(2048 - b, base);
    wrport(base + TCSR, INITR | ORIGR);
    for (int i = 0; i < 3; ++i) rdport(base + TCSR);
    EXPECT_EQ(rdport(base + RCSR), 0x06);
    EXPECT_EQ(rbcr(base), b);
    setrbcr(0, base);
    std::vector<uint8_t> got(b);
    blkin(base + RDATA, got.data(), b);
    // The sent frame is turned into the expected one: station 05h answers, so the board's node
    // becomes the destination and 05h the source.
    sent[0] = NODE;
    sent[1] = 0x05;
    EXPECT_EQ(got, sent);
}

TEST_F(SimBoardPorts, BoardSetsStatusOnlyThroughFaultsAndWritesClearIt)
{
    board("parity=1 overrun=1 rnok=1");
    const uint16_t b = 4;
    std::vector<uint8_t> sent = frame(NODE, b);
    setrbcr(0);
    wrport(BASE + RCSR, 0x06 | COPYR);
    // RNOK is already set before anything is sent, because here the setting rnok=1 drives it.
    EXPECT_EQ(rdport(BASE + TCSR), RNOK);
    settbcr(2048 - b);
    blkout(BASE + TDATA, sent.data(), b);
    settbcr(2048 - b);
    wrport(BASE + TCSR, INITR | ORIGR);
    for (int i = 0; i < 3; ++i) rdport(BASE + TCSR);
    // The frame has arrived, as COPYR is clear, but both receive faults are reported with it: 06h,
    // 20h and 10h read as 36h.
    EXPECT_EQ(rdport(BASE + RCSR), 0x06 | OVR | PERR);
    // OVR is 0 in this write and stays set, so each status bit has to be cleared by its own 1.
    wrport(BASE + RCSR, 0x06 | PERR); // PERR written back as 1 clears it alone
    EXPECT_EQ(rdport(BASE + RCSR), 0x06 | OVR);
    wrport(BASE + RCSR, 0x06 | OVR); // the idle state clears OVR
    EXPECT_EQ(rdport(BASE + RCSR), 0x06);
}

} // namespace
