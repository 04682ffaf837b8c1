// Fake port backends for tests: a recording backend that logs every port access
// (optionally passing it on to the simulated board), and a scripted backend
// whose reads a test answers itself.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PortAccess {
    char op; // 'r' read, 'w' write
    uint16_t port;
    uint8_t value; // the byte read or written
    bool operator==(const PortAccess&) const = default;
};

struct FakePorts {
    std::vector<PortAccess> log; // every access, a block as one access per byte
    int blockcalls = 0;          // calls of the block entries
    bool tosim = false;          // pass every access on to the simulated board
    // Without tosim: answers a read; the default gives the last byte written to the
    // port (0 before any write).
    std::function<uint8_t(uint16_t port)> reader;
    uint8_t written[0x10000] = {};
};

// Sends every port access to fake until restoreports.
void installfakeports(FakePorts& fake);

// Back to the simulated board's backend.
void restoreports();

// Accesses of the log to ports base to base+7, as "r0=06" / "w4=11" strings
// (offset and hex value), for readable comparisons.
std::vector<std::string> accesses(const FakePorts& fake, uint16_t base);
