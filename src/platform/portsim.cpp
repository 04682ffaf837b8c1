// The simulated board as a port backend. Blocks go to the board whole, so that a
// packet costs one call through the table, not one per byte.
#include "platform/ports.h"
#include "sim/simboard.h"

namespace {

uint8_t simport(uint16_t port)
{
    return simin(simboard, port);
}

void simportout(uint16_t port, uint8_t value)
{
    simout(simboard, port, value);
}

void simportinblock(uint16_t port, uint8_t* buffer, uint16_t count)
{
    siminblock(simboard, port, buffer, count);
}

void simportoutblock(uint16_t port, const uint8_t* buffer, uint16_t count)
{
    simoutblock(simboard, port, buffer, count);
}

} // namespace

const PortBackend simbackend = {simport, simportout, simportinblock, simportoutblock};
