#include "platform/input.h"

#include "platform/console.h"
#include "platform/ending.h"
#include "platform/signals.h"

#include <cerrno>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr unsigned char CTRLZ = 0x1A; // ends redirected input, as on DOS

unsigned char inbuf[4096];
size_t inpos = 0;   // next byte to hand out
size_t inlen = 0;   // end of the bytes held
bool atend = false; // nothing more will be read

termios ownsettings;            // the terminal's settings before single keys
termios keysettings;            // single keys without echo
volatile sig_atomic_t keys = 0; // the terminal is in single keys

ssize_t sysread(int fd, void* buffer, size_t size)
{
    return ::read(fd, buffer, size);
}

int syspoll(pollfd* fds, nfds_t count, int timeout)
{
    return ::poll(fds, count, timeout);
}

int sysppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask)
{
    return ::ppoll(fds, count, timeout, mask);
}

// Makes room at the end of the buffer by moving what is left to its start.
void compact()
{
    if (inpos == inlen) {
        inpos = inlen = 0;
    } else if (inpos > 0) {
        std::memmove(inbuf, inbuf + inpos, inlen - inpos);
        inlen -= inpos;
        inpos = 0;
    }
}

// Takes n bytes just read into the buffer; a Ctrl-Z in redirected input ends it.
void took(ssize_t n)
{
    if (n == 0) {
        atend = true;
        return;
    }
    if (n < 0) {
        if (errno != EINTR && errno != EAGAIN) atend = true; // unreadable counts as ended
        return;
    }
    size_t start = inlen;
    inlen += static_cast<size_t>(n);
    if (inputsys.terminal) return;
    void* z = std::memchr(inbuf + start, CTRLZ, inlen - start);
    if (z != nullptr) {
        inlen = static_cast<size_t>(static_cast<unsigned char*>(z) - inbuf);
        atend = true;
    }
}

void singlekeys()
{
    if (!inputsys.terminal || keys) return;
    if (tcgetattr(0, &ownsettings) != 0) return;
    keysettings = ownsettings;
    keysettings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keysettings.c_cc[VMIN] = 0; // a read gives what is there, at once
    keysettings.c_cc[VTIME] = 0;
    if (tcsetattr(0, TCSANOW, &keysettings) == 0) keys = 1;
}

// Waits until input can be read, then reads it. Gives -1 when an end of the
// program is waiting or arrives during the wait.
int fillwait()
{
    sigset_t endset, before;
    endsignals(&endset);
    for (;;) {
        sigprocmask(SIG_BLOCK, &endset, &before);
        if (pendingend() != 0) {
            sigprocmask(SIG_SETMASK, &before, nullptr);
            return -1;
        }
        pollfd fd = {0, POLLIN, 0};
        int ready = inputsys.ppoll(&fd, 1, nullptr, &before); // signals open only while waiting
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (ready < 0) {
            if (errno == EINTR) continue;
            atend = true;
            return 0;
        }
        if ((fd.revents & POLLNVAL) != 0) {
            atend = true;
            return 0;
        }
        compact();
        ssize_t n = inputsys.read(0, inbuf + inlen, sizeof inbuf - inlen);
        if (n < 0 && errno == EINTR) continue;
        took(n);
        return 0;
    }
}

// Reads what can be read now without waiting.
void fillnow()
{
    compact();
    if (inputsys.terminal) {
        singlekeys();
        ssize_t n = inputsys.read(0, inbuf + inlen, sizeof inbuf - inlen);
        if (n != 0) took(n); // 0 is only "no key" in single keys, not the end
        return;
    }
    pollfd fd = {0, POLLIN, 0};
    int ready = inputsys.poll(&fd, 1, 0);
    if (ready < 0) {
        took(-1);
        return;
    }
    if (ready == 0) return;
    if ((fd.revents & POLLNVAL) != 0) {
        atend = true;
        return;
    }
    took(inputsys.read(0, inbuf + inlen, sizeof inbuf - inlen));
}

} // namespace

const InputSys systeminput = {sysread, syspoll, sysppoll, false};
InputSys inputsys = systeminput;

int readline(char* line)
{
    conflush();
    restoreterminal();
    if (pendingend() != 0) return -1;
    size_t len = 0;
    bool any = false; // a byte of this line was read
    bool cut = false; // a NUL ended the text
    for (;;) {
        if (inpos == inlen) {
            if (!atend && fillwait() < 0) return -1;
            if (inpos == inlen) {
                if (!atend) continue;
                if (!any) return 0;
                break; // a last line without a line feed
            }
        }
        unsigned char c = inbuf[inpos++];
        any = true;
        if (c == '\n') break;
        if (c == '\r') continue;
        if (c == '\0') cut = true;
        if (!cut && len < LINEMAX) line[len++] = static_cast<char>(c);
    }
    line[len] = '\0';
    return 1;
}

bool keywaiting()
{
    if (inpos < inlen) return true;
    if (atend) return false;
    fillnow();
    return inpos < inlen;
}

int keyread()
{
    if (inpos == inlen && !keywaiting()) return -1;
    return inbuf[inpos++];
}

bool inputended()
{
    return atend && inpos == inlen;
}

void inputsetup()
{
    inputsys = systeminput;
    inputsys.terminal = isatty(0) != 0;
}

void restoreterminal()
{
    if (!keys) return;
    keys = 0;
    tcsetattr(0, TCSANOW, &ownsettings);
}

void terminalsuspend()
{
    if (keys) tcsetattr(0, TCSANOW, &ownsettings);
}

void terminalresume()
{
    if (keys) tcsetattr(0, TCSANOW, &keysettings);
}

void inputreset()
{
    restoreterminal();
    inpos = inlen = 0;
    atend = false;
}
