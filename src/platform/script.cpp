/*
 * Serves reads and polls of standard input from a caller's memory block; the read moves one shared
 * position, and the poll compares it with the length.
 */
#include "platform/script.h"

#include "platform/input.h"

#include <cstring>

namespace {

const char* script = nullptr;
size_t scriptlen = 0;
size_t scriptpos = 0;

ssize_t scriptread(int, void* buffer, size_t size)
{
    // At the end n is 0, which a reader takes as the end of file.
    size_t n = scriptlen - scriptpos;
    if (n > size) n = size;
    std::memcpy(buffer, script + scriptpos, n);
    scriptpos += n;
    return static_cast<ssize_t>(n);
}

// A file is always readable: at its end a read gives 0 bytes.
int scriptpoll(pollfd* fds, nfds_t, int)
{
    fds[0].revents = scriptpos < scriptlen ? POLLIN : POLLHUP;
    return 1;
}

int scriptppoll(pollfd* fds, nfds_t count, const timespec*, const sigset_t*)
{
    return scriptpoll(fds, count, 0);
}

} // namespace

void scriptinput(const char* data, size_t size)
{
    script = data;
    scriptlen = size;
    scriptpos = 0;
    inputreset();
    inputsys = InputSys{scriptread, scriptpoll, scriptppoll, false};
}
