/*
 * Maps a test number to its handler and returns a result to the caller. The byte count and port
 * tests give 0, the help texts and unknown numbers give 1, and the packet tests and the node query
 * supply their own value.
 */
#include "frontend/dotest.h"

#include "adapter/adapter.h"
#include "dialogs/mode.h"
#include "frontend/nodequery.h"
#include "frontend/progend.h"
#include "frontend/programs.h"
#include "platform/console.h"
#include "selftest/bcrtest.h"

namespace {

constexpr int STDINTLEVEL = 2; // the board's standard interrupt level, shown by test 98

int16_t illegal(int16_t number)
{
    conprintf("Illegal test number '%d'.", number);
    conprintf("Type '99<CR>' for help.\n");
    return 1;
}

} // namespace

void prdesc()
{
    conprintf("\nTests are selected by number:\n");
    // Shows the standard values, csr=0x300 and int=2, even after test 8 has moved csrbase.
    conprintf("  0 = standard version (csr=%s%x/int=%d.)\n", "0x", CSRSTD, STDINTLEVEL);
    conprintf("  1 = get local network interface node address\n");
    conprintf("  4 = byte count register test\n");
    conprintf("  8 = set new csr address\n");
    conprintf("100 = return to DOS\n");
}

void prmenu()
{
    conprintf("          0 = Standard test (Default)   4 = Byte count register test\n");
    conprintf("          1 = Get Local Node Address    8 = Set CSR Address\n");
    conprintf("\n");
    conprintf("            98 = Long Descriptions of Tests  99 = This Message\n");
    conprintf("                     100 = Exit Diagnostic Exercisor\n");
}

int16_t dotest(int16_t number)
{
    switch (number) {
    case 0:
    case 10:
    case 11:
    case 12:
    case 13:
    case 20:
    case 21:
    case 22:
    case 23:
    case 30:
    case 31:
    case 32:
    case 33:
    case 90:
    case 91:
    case 92:
    case 93:
    // The number is passed on unchanged, so telling the packet tests apart is left to pkttest.
    case 94: return pkttest(number);
    case 1: return static_cast<int16_t>(findnode());
    case 4: bcrtest(); return 0;
    case 8: setcsr(); return 0;
    case 98: prdesc(); return 1;
    case 99: prmenu(); return 1;
    // No return is needed because progend ends the program; otherwise control would run on into
    // the illegal number message.
    case 100: progend(0);
    default: return illegal(number);
    }
}
