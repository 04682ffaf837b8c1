// Port device backend: each port access is one one-byte pread or pwrite at the
// offset equal to the port number (Linux /dev/port, root only). Only the ports
// 300h to 37Fh may be touched: those are the board's sixteen possible blocks.
#pragma once
#include "platform/ports.h"

#include <cstddef>

constexpr uint16_t PORTLOW = 0x300;  // lowest port the exerciser may touch
constexpr uint16_t PORTHIGH = 0x37F; // highest port the exerciser may touch

// Opens the device file read-write. Gives 0, or 1 with the message in message.
int portfileopen(const char* path, char* message, size_t size);

extern const PortBackend filebackend;
