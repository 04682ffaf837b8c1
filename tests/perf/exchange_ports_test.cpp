// The port accesses of one clean packet step, counted on the recording backend in front
// of the simulated board: the 2 b data accesses of the packet and the fixed register
// accesses of the exchange's steps, nothing more, and each block one backend call.
#include "adapter/adapter.h"
#include "dialogs/mode.h"
#include "engine/packet.h"
#include "engine/runloop.h"
#include "frontend/testparams.h"
#include "platform/ports.h"
#include "report/counts.h"
#include "support/fakeports.h"
#include "support/harness.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Register accesses as "w2" (a write of offset 2) and "r0" (a read of offset 0).
using Steps = std::vector<std::string>;

void add(Steps& steps, std::initializer_list<const char*> more)
{
    steps.insert(steps.end(), more.begin(), more.end());
}

void repeat(Steps& steps, const char* access, uint32_t times)
{
    steps.insert(steps.end(), times, access);
}

// The exchange of b bytes on a board whose transmission shows ORIGR for latency reads of
// TCSR: the start sees ORIGR at its first read, so the completion wait reads TCSR until
// ORIGR clears, latency times, then RCSR once.
Steps expected(uint16_t b, uint32_t latency)
{
    Steps s;
    add(s, {"w2", "w3", "w0", "r0"}); // arm: RBCR to 0, RCSR with COPYR, COPYR seen at once
    add(s, {"w6", "w7"});             // load: TBCR
    repeat(s, "w5", b);               //   the packet
    add(s, {"r7", "r6"});             //   TBCR at 800h
    add(s, {"w6", "w7", "r4"});       // start: TBCR once more, RNOK
    add(s, {"w4", "r4"});             //   INITR and ORIGR, ORIGR seen
    repeat(s, "r4", latency);         // completion wait
    add(s, {"r0"});
    add(s, {"r3", "r2"});             // the 106-byte check
    add(s, {"r4", "r7", "r6"});       // transmit status: error bits, TBCR at 801h
    add(s, {"r0", "r0"});             // receive status: PERR, error bits
    add(s, {"r3", "r2", "r3", "r2"}); //   odd length, size
    add(s, {"r3", "r2", "w2", "w3"}); // read out: received size, RBCR to 0
    repeat(s, "r1", b);               //   the packet
    add(s, {"r3", "r2"});             //   RBCR back at the size
    return s;
}

Steps recorded(const FakePorts& fake)
{
    Steps s;
    for (const PortAccess& a : fake.log) {
        char text[16];
        std::snprintf(text, sizeof text, "%c%d", a.op, a.port - csrbase);
        s.emplace_back(text);
    }
    return s;
}

struct ExchangeCase {
    uint16_t datawords;
    uint32_t latency;
};

class PacketStepPorts : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(PacketStepPorts, MakesOnlyTheStepsAccesses)
{
    const ExchangeCase& c = GetParam();
    harnessreset(("latency=" + std::to_string(c.latency)).c_str());
    TestParams& p = testparams;
    setmode(1);
    p.dstnode = p.defnode;
    p.datawords = c.datawords;
    p.sizexf = 0;
    p.patxf = 2;
    p.pattern = 0xFF00;
    adpidle();

    uint16_t b = static_cast<uint16_t>(2 * (c.datawords + 2));
    Steps want = expected(b, c.latency);
    auto fake = std::make_unique<FakePorts>();
    fake->tosim = true;
    installfakeports(*fake);
    for (int packet = 1; packet <= 2; ++packet) { // the second one follows the first, not idle
        SCOPED_TRACE(packet);
        fake->log.clear();
        fake->blockcalls = 0;
        dopkt();
        for (const PortAccess& a : fake->log) {
            EXPECT_GE(a.port, csrbase);
            EXPECT_LT(a.port, csrbase + 8);
        }
        // 31 register accesses whatever the size, and the wait's reads of TCSR
        EXPECT_EQ(fake->log.size(), 2u * b + 31u + c.latency);
        EXPECT_EQ(recorded(*fake), want);
        EXPECT_EQ(fake->blockcalls, 2);
    }
    restoreports();
    EXPECT_EQ(errcounts.pktsent, 2);
    EXPECT_EQ(errcounts.rcvtotal, 0);
    EXPECT_EQ(errcounts.xmittotal, 0);
    EXPECT_EQ(errcounts.dataerrs, 0);
    EXPECT_EQ(output(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, PacketStepPorts,
                         ::testing::Values(ExchangeCase{0, 2}, ExchangeCase{1, 2},
                                           ExchangeCase{82, 2}, ExchangeCase{83, 2},
                                           ExchangeCase{1021, 2}, ExchangeCase{82, 1},
                                           ExchangeCase{1021, 7}),
                         [](const ::testing::TestParamInfo<ExchangeCase>& info) {
                             return "words" + std::to_string(info.param.datawords) + "latency" +
                                    std::to_string(info.param.latency);
                         });

// A block of any length is one call through the table, its bytes in address order.
TEST(PortBlockCalls, OneThroughTheTableEach)
{
    for (uint16_t count : {1, 168, 2046}) {
        SCOPED_TRACE(count);
        auto fake = std::make_unique<FakePorts>();
        uint8_t next = 0;
        fake->reader = [&next](uint16_t) { return next++; };
        installfakeports(*fake);
        std::vector<uint8_t> out(count), in(count, 0xEE);
        for (uint16_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(3 * i + 1);

        EXPECT_EQ(blkout(0x305, out.data(), count), count);
        EXPECT_EQ(fake->blockcalls, 1);
        EXPECT_EQ(blkin(0x301, in.data(), count), count);
        EXPECT_EQ(fake->blockcalls, 2);
        restoreports();

        ASSERT_EQ(fake->log.size(), 2u * count);
        for (uint16_t i = 0; i < count; ++i) {
            EXPECT_EQ(fake->log[i], (PortAccess{'w', 0x305, out[i]}));
            EXPECT_EQ(fake->log[count + i], (PortAccess{'r', 0x301, static_cast<uint8_t>(i)}));
            EXPECT_EQ(in[i], static_cast<uint8_t>(i));
        }
    }
}

} // namespace
