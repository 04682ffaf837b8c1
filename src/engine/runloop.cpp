/*
 * Drives a test from its options to its last packet. runtest repeats dopkt, and between packets it
 * lets safepoint act and hands a waiting key to dokey. The parameters live in testparams and
 * change as packets are built, so a resumed run goes on from the current size and pattern.
 */
#include "engine/runloop.h"

#include "adapter/adapter.h"
#include "dialogs/getnum.h"
#include "dialogs/mode.h"
#include "dialogs/options.h"
#include "engine/datacheck.h"
#include "engine/exchange.h"
#include "engine/packet.h"
#include "frontend/dotest.h"
#include "frontend/progend.h"
#include "frontend/testparams.h"
#include "platform/console.h"
#include "platform/input.h"
#include "report/counts.h"
#include "report/errout.h"
#include "report/status.h"

namespace {

bool askoptions()
{
    TestParams& p = testparams;
    // The chain stops at the first step that gives 1; answers stored before that stay in place.
    return asknode() == 0 && asksize(p.datawords, p.sizexf, p.sizestate) == 0 &&
           askpat(p.pattern, p.patxf, p.initpat) == 0 && askmode(p.mode) == 0;
}

// The restart prompt after 'x' in a run until stopped: 0 resumes the run, 1
// returns; any other answer ends the program the way test 100 does.
bool restart()
{
    conprintf("\nTo restart");
    conprintf(" (same test & parameters");
    conprintf(" = 0, new test = 1,");
    conprintf(" DOS = 2):");
    int16_t answer = getnum();
    if (answer == 0) return true;
    if (answer == 1) return false;
    dotest(100);
    return false;
}

} // namespace

void dopkt()
{
    TestParams& p = testparams;
    mkpkt(txbuf, p.datawords, p.sizexf, p.sizestate, p.pattern, p.patxf);
    // The comparison is skipped after a failed exchange, but the packet still counts as sent.
    if (xchgpkt(txbuf, rxbuf, p.datawords)) cmpdata(txbuf, rxbuf, p.datawords);
    bump(errcounts.pktsent);
}

int dokey()
{
    switch (keyread()) {
    case 'r':
    case 'R':
        prstat();
        prregs();
        return 2;
    case 's':
    case 'S': prstat(); return 2;
    case 'x':
    case 'X':
        // The totals are printed before they are cleared, so a resumed run counts from zero.
        prstat();
        clrcnt();
        return 1;
    default: return 2;
    }
}

void runtest(int16_t count, int16_t ask)
{
    // An aborted dialog leaves the counters and the board as they were.
    if (ask == 1 && !askoptions()) return;
    conprintf("\nBeginning test on ");
    errout(STAMP);
    conprintf("type 's' to print status & error counts, 'x' to exit\n");
    conprintf("    or 'r' for the csr and byte count registers\n\n");
    clrcnt();
    adpidle();
    if (count == -1) {
        for (;;) {
            dopkt();
            safepoint();
            if (keywaiting() && dokey() == 1 && !restart()) return;
        }
    }
    // A count of 0, or a negative one other than -1, sends nothing.
    for (int16_t i = 0; i < count; ++i) {
        dopkt();
        safepoint();
        if (keywaiting() && dokey() == 1) return;
    }
}
