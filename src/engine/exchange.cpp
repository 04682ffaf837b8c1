/*
 * Carries one packet through the board by polling, with xchgpkt running the steps in a fixed order
 * and giving up at the first that fails. The receiver is armed before the transmitter starts, so
 * that it is ready for the returning packet. Afterwards the transmit side is judged before the
 * receive side, and the data is read out only when both are good. The steps do their own
 * reporting, so xchgpkt just passes on success or failure.
 */
#include "engine/exchange.h"

#include "adapter/adapter.h"
#include "frontend/testparams.h"
#include "platform/console.h"
#include "platform/ports.h"
#include "report/counts.h"
#include "report/errout.h"
#include "report/printb.h"

namespace {

uint8_t rcsr()
{
    return static_cast<uint8_t>(rdport(csrbase + RCSR));
}

uint8_t tcsr()
{
    return static_cast<uint8_t>(rdport(csrbase + TCSR));
}

// Waits until the transmission has ended and the receiver is no longer armed.
// Gives whether the wait ran out.
bool waitdone()
{
    int count = 0;
    for (;;) {
        if ((tcsr() & ORIGR) == 0 && (rcsr() & COPYR) == 0) break;
        if (count == DONEPOLLS) break;
        ++count;
    }
    // A wait that succeeds on its very last poll also gives true, which is why xmitstat and
    // rcvstat look at ORIGR and COPYR again before they report a timeout.
    return count == DONEPOLLS;
}

} // namespace

int armrcv(PacketBuffer& rx)
{
    clrpkt(rx);
    setrbcr(csrbase, 0);
    wrport(csrbase + RCSR, testparams.modebits | COPYR);
    for (int i = 0; i < ARMPOLLS; ++i)
        if ((rcsr() & COPYR) != 0) return 1;
    errout(ENOCOPYR);
    return 0;
}

int loadxmit(PacketBuffer& tx, uint16_t w)
{
    // w includes the header and sequence words: 10 data words make w = 12 and b = 24.
    uint16_t b = static_cast<uint16_t>(2 * w);
    settbcr(csrbase, b);
    blkout(csrbase + TDATA, pktbytes(tx), b);
    // Each byte written moves the count up by one, so 24 bytes take it from 7E8h to 800h, which
    // gettbcr gives as 0.
    if (gettbcr(csrbase) == 0) return 1;
    conprintf("77: Transmit byte count didn't go to 800hex on DMA,");
    conprintf(" tbcr = %xhex\n", tbcrvalue(csrbase));
    bump(errcounts.xmittotal);
    return 0;
}

int startxmit(uint16_t w)
{
    uint16_t b = static_cast<uint16_t>(2 * w);
    // Loading has run the count up to 800h, so the packet length must be set again for the
    // transmission itself.
    settbcr(csrbase, b);
    if ((tcsr() & RNOK) != 0) errout(ETOKEN); // the start goes on regardless
    wrport(csrbase + TCSR, INITR | ORIGR);
    for (int i = 0; i < STARTPOLLS; ++i)
        if ((tcsr() & ORIGR) != 0) return 1;
    if (b < STARTCHECK) return 1; // a short packet may be sent before ORIGR is ever seen
    errout(ENOORIGR);
    return 0;
}

void xmiterrs()
{
    XmitCounts& x = errcounts.xmitcnt;
    if ((tcsr() & REFUSE) != 0) bumpxmit(x.refused);
    if ((tcsr() & TMO) != 0) bumpxmit(x.timeout);
    if ((tcsr() & TBADF) != 0) bumpxmit(x.tbadfmt);
}

int xmitstat(bool timedout)
{
    if (timedout && (tcsr() & ORIGR) != 0) {
        conprintf("11: Originate enable <ORIGR> didn't clear,");
        conprintf(" tcsr = ");
        printb(tcsr(), tcsrbits);
        conprintf("\n");
        bumpxmit(errcounts.xmitcnt.tnotclr);
        return 1;
    }
    if ((tcsr() & (REFUSE | TBADF | TMO)) != 0) {
        // xmiterrs below counts each error bit that is set, so a refused packet that also shows
        // TMO raises both counters without a message.
        if ((tcsr() & REFUSE) == 0) { // refused packets are counted, never printed
            conprintf("13: Transmit error bits set, tcsr = ");
            printb(tcsr(), tcsrbits);
            conprintf("\n");
            errout(STAMP);
        }
        xmiterrs();
        return 1;
    }
    if (gettbcr(csrbase) == -1) return 0;
    conprintf("14: Transmit byte count didn't go to 801hex");
    conprintf(" on transmit, tbcr = %xhex\n", tbcrvalue(csrbase));
    bumpxmit(errcounts.xmitcnt.bytecnt);
    return 1;
}

void rcverrs()
{
    RcvCounts& r = errcounts.rcvcnt;
    if ((rcsr() & OVR) != 0) bumprcv(r.overrun);
    if ((rcsr() & RBADF) != 0) bumprcv(r.rbadfmt);
}

int rcvstat(uint16_t w, bool timedout)
{
    if (timedout && (rcsr() & COPYR) != 0) {
        errdetail.errval1 = w;
        errout(ENOTRCVD);
        return 1;
    }
    if ((rcsr() & PERR) != 0) {
        errout(EPARITY);
        wrport(csrbase + RCSR, rcsr()); // writing the status back clears it
        return 1;
    }
    if ((rcsr() & (OVR | PERR | RBADF)) != 0) {
        errout(ERCVBITS);
        rcverrs();
        return 1;
    }
    // Oddness is tested before the shift below, which would hide it: 25 >> 1 is 12 and would match
    // w = 12.
    if ((getrbcr(csrbase) & 1) != 0) {
        errout(EODD);
        return 1;
    }
    if ((getrbcr(csrbase) >> 1) != w) {
        errdetail.errval1 = static_cast<uint16_t>(2 * w);
        errout(ESIZE);
        return 1;
    }
    return 0;
}

int rcvdma(PacketBuffer& rx, uint16_t w)
{
    uint16_t b = static_cast<uint16_t>(2 * w);
    uint16_t received = getrbcr(csrbase);
    // A mismatch is only printed. The read below still takes b bytes, the length that was sent.
    if (received != b) {
        conprintf("79: BUG! Mismatch in packet lengths in rcvdma(),");
        conprintf(" rcvsiz = %xhex, pktsize = %xhex\n", received, b);
    }
    // The count restarts at 0 and rises with the bytes read, so it must be back at b after the
    // copy.
    setrbcr(csrbase, 0);
    blkin(csrbase + RDATA, pktbytes(rx), b);
    if (getrbcr(csrbase) != b) {
        conprintf("81: Receive byte count register did not go");
        conprintf(" back to received size after DMA\n");
        conprintf("    received size = %xhex, rbcr = %xhex\n", b, getrbcr(csrbase));
        bump(errcounts.rcvtotal);
    }
    return 1;
}

int xchgpkt(PacketBuffer& tx, PacketBuffer& rx, uint16_t n)
{
    uint16_t w = static_cast<uint16_t>(n + 2);
    // mkpkt leaves the header word alone, so the destination is put in before every exchange.
    pktbytes(tx)[0] = testparams.dstnode;
    if (!armrcv(rx)) {
        adpidle();
        return 0;
    }
    if (!loadxmit(tx, w)) return 0;
    if (!startxmit(w)) {
        adpidle();
        return 0;
    }
    bool timedout = waitdone();
    // This comes ahead of the status checks, so no error is reported or counted. A packet of 51
    // data words (w = 53) has this length as well.
    if (getrbcr(csrbase) == SKIPBYTES) return 0;
    if (xmitstat(timedout)) return 0;
    if (rcvstat(w, timedout)) return 0;
    rcvdma(rx, w);
    return 1;
}
