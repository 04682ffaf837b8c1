#include "frontend/dotest.h"

#include "adapter/adapter.h"
#include "frontend/progend.h"
#include "platform/console.h"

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
    case 98: prdesc(); return 1;
    case 99: prmenu(); return 1;
    case 100: progend(0);
    default: return illegal(number);
    }
}
