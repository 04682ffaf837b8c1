/*
 * Assigns start values to the settings, counters, buffers and port state that one run would
 * otherwise hand on to the next.
 */
#include "frontend/resetall.h"

#include "adapter/adapter.h"
#include "engine/packet.h"
#include "engine/random.h"
#include "frontend/testparams.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/ports.h"
#include "platform/signals.h"
#include "report/counts.h"
#include "report/errout.h"
#include "sim/simboard.h"
#include "sim/simsetup.h"

void resetall()
{
    testparamsreset();
    clrcnt();
    errdetail = ErrorDetail{};
    txbuf = PacketBuffer{};
    rxbuf = PacketBuffer{};
    pktseq = 1;
    randtable = RandomTable{};
    csrbase = CSRSTD;
    consolereset();
    inputreset();
    // A signal number left here would end the next run at its first safe point.
    setpendingsignal(0);
    portbackend = simbackend;
    simboard.onexchange = nullptr;
    char unused[8];
    simsetup(nullptr, unused, sizeof unused);
}
