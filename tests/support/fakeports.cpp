/*
 * Puts four functions in place of the global port backend, so that port traffic reaches the
 * FakePorts record installed last. The block functions loop over the single-port ones, so a block
 * of three bytes leaves three log entries. The record is borrowed through one file-wide pointer:
 * it must outlive its use, and restoreports must run before it goes.
 */
#include "support/fakeports.h"

#include "platform/ports.h"
#include "sim/simboard.h"

#include <cstdio>
#include <string>

namespace {

FakePorts* active = nullptr;

uint8_t fakein(uint16_t port)
{
    uint8_t v;
    if (active->tosim)
        v = simin(simboard, port);
    else if (active->reader)
        v = active->reader(port);
    else
        v = active->written[port];
    active->log.push_back({'r', port, v});
    return v;
}

void fakeout(uint16_t port, uint8_t value)
{
    active->written[port] = value;
    if (active->tosim) simout(simboard, port, value);
    active->log.push_back({'w', port, value});
}

void fakeinblock(uint16_t port, uint8_t* buffer, uint16_t count)
{
    ++active->blockcalls;
    for (uint16_t i = 0; i < count; ++i) buffer[i] = fakein(port);
}

void fakeoutblock(uint16_t port, const uint8_t* buffer, uint16_t count)
{
    ++active->blockcalls;
    for (uint16_t i = 0; i < count; ++i) fakeout(port, buffer[i]);
}

} // namespace

void installfakeports(FakePorts& fake)
{
    active = &fake;
    portbackend = PortBackend{fakein, fakeout, fakeinblock, fakeoutblock};
}

void restoreports()
{
    active = nullptr;
    portbackend = simbackend;
}

std::vector<std::string> accesses(const FakePorts& fake, uint16_t base)
{
    std::vector<std::string> result;
    for (const PortAccess& a : fake.log) {
        // With base 0x300, ports 0x300 to 0x307 pass, and a write of 0x11 to 0x304 gives "w4=11".
        if (a.port < base || a.port > base + 7) continue;
        char text[16];
        std::snprintf(text, sizeof text, "%c%d=%02X", a.op, a.port - base, a.value);
        result.push_back(text);
    }
    return result;
}
