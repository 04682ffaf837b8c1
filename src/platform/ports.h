// Port helpers: the only way the exerciser reaches the board's eight registers.
// Each helper is one port access (or one per byte for the block helpers); the
// accesses go to the backend chosen once at start: the simulated board or a port
// device file such as /dev/port.
#pragma once
#include <cstddef>
#include <cstdint>

// A port backend is a plain table of functions. The block entries let a backend
// move a whole block without a call through the table per byte.
struct PortBackend {
    uint8_t (*in)(uint16_t port);
    void (*out)(uint16_t port, uint8_t value);
    void (*inblock)(uint16_t port, uint8_t* buffer, uint16_t count);
    void (*outblock)(uint16_t port, const uint8_t* buffer, uint16_t count);
};

extern PortBackend portbackend; // the backend in use

// One input access; gives the byte read, 0 to 255.
inline uint16_t rdport(uint16_t port)
{
    return portbackend.in(port);
}

// One output access, writing the low 8 bits of value.
inline void wrport(uint16_t port, uint16_t value)
{
    portbackend.out(port, static_cast<uint8_t>(value));
}

// count output accesses to port, bytes taken in ascending address order; gives count.
inline uint16_t blkout(uint16_t port, const void* buffer, uint16_t count)
{
    portbackend.outblock(port, static_cast<const uint8_t*>(buffer), count);
    return count;
}

// count input accesses to port, bytes stored in ascending address order; gives count.
inline uint16_t blkin(uint16_t port, void* buffer, uint16_t count)
{
    portbackend.inblock(port, static_cast<uint8_t*>(buffer), count);
    return count;
}

// Chooses the backend from the value of ZM38_PORTS (null, empty or "sim": the
// simulated board; a path starting with '/': that device file). Gives 0, or 1 with
// the message for standard error (without the line feed) in message.
int portsetup(const char* value, char* message, size_t size);

// The simulated board's backend, the default.
extern const PortBackend simbackend;
