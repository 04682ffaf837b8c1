#include "platform/portfile.h"

#include "platform/ending.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

int portfd = -1;
char portpath[256];

// A refused port or a failed access ends the program: nothing else is touched.
[[noreturn]] void portrefused(uint16_t port)
{
    char text[96];
    std::snprintf(text, sizeof text, "zm38: ZM38_PORTS: port %Xh is outside 300h to 37Fh", port);
    failexit(text);
}

[[noreturn]] void porterror(int error)
{
    char text[400];
    std::snprintf(text, sizeof text, "zm38: ZM38_PORTS: %s: %s", portpath, std::strerror(error));
    failexit(text);
}

void checkport(uint16_t port)
{
    if (port < PORTLOW || port > PORTHIGH) portrefused(port);
}

uint8_t filein(uint16_t port)
{
    checkport(port);
    uint8_t value = 0xFF; // a read that returns no byte reads as a port with nothing behind it
    for (;;) {
        ssize_t n = pread(portfd, &value, 1, port);
        if (n >= 0) return n == 1 ? value : 0xFF;
        if (errno != EINTR) porterror(errno);
    }
}

void fileout(uint16_t port, uint8_t value)
{
    checkport(port);
    for (;;) {
        ssize_t n = pwrite(portfd, &value, 1, port);
        if (n >= 0) return;
        if (errno != EINTR) porterror(errno);
    }
}

// Each byte stays one access of its own, as the board needs it.
void fileinblock(uint16_t port, uint8_t* buffer, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) buffer[i] = filein(port);
}

void fileoutblock(uint16_t port, const uint8_t* buffer, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) fileout(port, buffer[i]);
}

} // namespace

const PortBackend filebackend = {filein, fileout, fileinblock, fileoutblock};

int portfileopen(const char* path, char* message, size_t size)
{
    if (portfd >= 0) close(portfd);
    std::snprintf(portpath, sizeof portpath, "%s", path);
    portfd = open(path, O_RDWR | O_CLOEXEC);
    if (portfd < 0) {
        std::snprintf(message, size, "zm38: ZM38_PORTS: %s: %s", path, std::strerror(errno));
        return 1;
    }
    return 0;
}
