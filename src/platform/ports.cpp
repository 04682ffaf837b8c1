/*
 * Copies one of two function tables into portbackend, so a new choice takes effect at the next
 * port access.
 */
#include "platform/ports.h"

#include "platform/portfile.h"

#include <cstdio>
#include <cstring>

PortBackend portbackend = simbackend;

int portsetup(const char* value, char* message, size_t size)
{
    if (value == nullptr || value[0] == '\0' || std::strcmp(value, "sim") == 0) {
        portbackend = simbackend;
        return 0;
    }
    if (value[0] != '/') {
        std::snprintf(message, size, "zm38: ZM38_PORTS: %s: not 'sim' and not a path", value);
        return 1;
    }
    // The table changes only after a successful open.
    if (portfileopen(value, message, size) != 0) return 1;
    portbackend = filebackend;
    return 0;
}
