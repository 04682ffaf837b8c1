/*
 * Tests the board's byte count registers in two parts: single bits are written and read back, then
 * the counters are stepped by data port accesses and compared after each step. bcrtest runs both
 * parts even when one finds an error, and prints a verdict for each. The registers are overwritten
 * and not put back.
 */
#include "selftest/bcrtest.h"

#include "adapter/adapter.h"
#include "frontend/progend.h"
#include "platform/console.h"
#include "platform/ports.h"

namespace {

constexpr uint16_t RXLIMIT = 2048; // the receive count stops here
constexpr uint16_t TXLIMIT = 4095; // the transmit count runs to the top of 12 bits

struct WalkStep {
    uint16_t offset;
    int width;
    const char* message;
};

// The high halves are walked over 4 bits only, since the whole count has 12.
const WalkStep walks[] = {
    {TBCRLO, 8, "23: Error in transmit low byte count.\n"},
    {TBCRHI, 4, "24: Error in transmit high byte count.\n"},
    {RBCRLO, 8, "25: Error in recieve low byte count.\n"},
    {RBCRHI, 4, "26: Error in receive high byte count.\n"},
};

} // namespace

uint16_t readbcr(uint16_t high, uint16_t low)
{
    // The upper four bits are not part of the count: high 07h and low FFh give 7FFh, 2047.
    uint16_t h = rdport(high) & 0x0F;
    return static_cast<uint16_t>(h << 8 | rdport(low));
}

int walkbits(uint16_t port, int width)
{
    // Width 4 gives 0Fh, so bits above the field cannot fail the test.
    uint16_t mask = static_cast<uint16_t>((1u << width) - 1);
    for (int bit = 0; bit < width; ++bit) {
        uint16_t pattern = static_cast<uint16_t>(1u << bit);
        wrport(port, pattern);
        // Comparing the whole field also shows that the bit set in the previous round has cleared.
        if ((rdport(port) & mask) != pattern) return 1;
    }
    return 0;
}

int bcrcount(uint16_t high, uint16_t low, uint16_t data, BcrDirection direction)
{
    uint16_t limit = direction == RECEIVE ? RXLIMIT : TXLIMIT;
    // Both halves must start at 0, because the loop expects the count to equal the number of
    // accesses made.
    wrport(high, 0);
    wrport(low, 0);
    for (uint16_t n = 1; n <= limit; ++n) {
        if (direction == RECEIVE)
            rdport(data);
        else
            wrport(data, 0);
        // Checking at each step covers the carry between the halves: at n = 256 the low half must
        // be 0 and the high half 1.
        if (readbcr(high, low) != n) return 1;
    }
    if (direction == TRANSMIT) return 0;
    // One read beyond the limit: the receive count must hold at 2048 and not go on to 2049.
    rdport(data);
    return readbcr(high, low) != RXLIMIT ? 1 : 0;
}

void bcrtest()
{
    conprintf("\nRegister bits test: tests that each bit of\n");
    conprintf("byte count registers can be set and cleared\n");
    conprintf("and that the byte count registers increment properly\n\n");
    conprintf("Walking ones test:  ");
    bool failed = false;
    for (const WalkStep& step : walks) {
        safepoint();
        if (walkbits(csrbase + step.offset, step.width) != 0) {
            conprintf("%s", step.message);
            failed = true;
        }
    }
    if (!failed) conprintf("No error in registers\n");

    // Cleared so that a walking ones error does not suppress the verdict on counting.
    failed = false;
    conprintf("Byte count increment test:\n");
    conprintf("       Checking Recieve byte count registers...\n");
    safepoint();
    if (bcrcount(csrbase + RBCRHI, csrbase + RBCRLO, csrbase + RDATA, RECEIVE) != 0) {
        conprintf("27: Error while incrementing recieve byte count\n");
        failed = true;
    }
    conprintf("       Checking Transmit byte count registers...\n");
    safepoint();
    if (bcrcount(csrbase + TBCRHI, csrbase + TBCRLO, csrbase + TDATA, TRANSMIT) != 0) {
        conprintf("28: Error while incrementing transmit byte count\n");
        failed = true;
    }
    if (!failed) conprintf("No error when incrementing\n\n");
}
