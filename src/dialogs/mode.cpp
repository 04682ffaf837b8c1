/*
 * Asks for and applies the mode bits and the base port, two shared settings that the register
 * accesses elsewhere build on. A wrong mode is handed back to the caller as 1 after a single
 * question, while setcsr keeps asking until the port is valid or zero.
 */
#include "dialogs/mode.h"

#include "adapter/adapter.h"
#include "dialogs/getnum.h"
#include "frontend/testparams.h"
#include "platform/console.h"
#include "platform/ports.h"

namespace {

constexpr uint16_t CSRLOW = 0x300;  // lowest CSR base port the board can be set to
constexpr uint16_t CSRHIGH = 0x378; // highest
constexpr uint16_t CSRSTEP = 8;     // the block is eight ports

} // namespace

int setmode(int16_t mode)
{
    switch (mode) {
    case 0: testparams.modebits = MODE2 | MODE1; return 0;
    case 1: testparams.modebits = MODE1; return 0;
    case 2: testparams.modebits = MODE2; return 0;
    default: return 1;
    }
}

int askmode(uint8_t& mode)
{
    conprintf("Select operating mode ");
    conprintf("(0=Normal, 1=Digital Loopback, 2=Analog Loopback) [0]:");
    int16_t answer = getnum();
    mode = static_cast<uint8_t>(answer);
    return setmode(answer);
}

void setcsr()
{
    conprintf("Change CSR address. Type <CR> to retain current value.\n");
    for (;;) {
        conprintf("CSR base port address? [%xhex] ", csrbase);
        uint16_t port = static_cast<uint16_t>(getnum(16));
        if (port == 0) return;
        // 304h is turned away here; 380h passes this test but fails the range below.
        if (port % CSRSTEP != 0) {
            conprintf(" Address must be a multiple of %xhex\n", CSRSTEP);
            continue;
        }
        if (port < CSRLOW || port > CSRHIGH) {
            conprintf(" Address must be between 300 and 378 hex\n");
            continue;
        }
        // csrbase has to change before the read that follows, so that exitrcsr is taken from the
        // newly selected board and not from the old port.
        csrbase = port;
        testparams.exitrcsr =
            static_cast<uint8_t>(rdport(csrbase + RCSR) & 0x57); // RINT, OVR, RBADF cleared
        return;
    }
}
