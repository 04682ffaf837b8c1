/*
 * Turns an error code into console text, a counter step or both. The numbered errors call errout
 * again with a SHOW or STAMP code to add a register value or the date and time; those codes count
 * nothing. Detail values come from errdetail, which the caller fills first, while register values
 * are read from the board during printing.
 */
#include "report/errout.h"

#include "adapter/adapter.h"
#include "platform/console.h"
#include "platform/ports.h"
#include "report/counts.h"
#include "report/printb.h"
#include "report/stamps.h"

ErrorDetail errdetail;

namespace {

void showcsr(uint16_t offset, const char* label, const char* table, bool lineend)
{
    conprintf("%s", label);
    printb(rdport(csrbase + offset), table);
    if (lineend) conprintf("\n");
}

} // namespace

void errout(int16_t code)
{
    RcvCounts& rcv = errcounts.rcvcnt;
    XmitCounts& xmit = errcounts.xmitcnt;
    switch (code) {
    case EDATAPKT:
        conprintf("1:Derr-pkt %lxh, ", static_cast<unsigned long>(errdetail.errpkt));
        conprintf("last wd sent: %xh, rcvd: %xh", errdetail.errval1, errdetail.errval2);
        errout(STAMP);
        // A data error steps this counter alone; the receive total stays as it is.
        bump(errcounts.dataerrs);
        return;
    case EDATAWORD:
        // errval1 counts from 0 and the printed position from 1, in hexadecimal: 9 prints as word
        // ahex.
        conprintf("    word %xhex, sent: %x hex, rcvd %x hex\n",
                  static_cast<uint16_t>(errdetail.errval1 + 1), errdetail.errval2,
                  errdetail.errval3);
        return;
    case ENOCOPYR:
        conprintf(" 3: Copy request bit <COPYR> did not set,");
        errout(SHOWRCSR);
        bumprcv(rcv.rnotset);
        return;
    // Silent on the console, but the counter and the transmit total both step.
    case ENOORIGR: bumpxmit(xmit.tnotset); return;
    case ENOTRCVD:
        conprintf(" 5: Packet sent and not received\n");
        errout(SHOWRCSR);
        // The cast makes the count print as signed 16 bits: 65535 shows as -1.
        conprintf(" sndcnt = %d.\n", static_cast<int16_t>(errdetail.errval1));
        bumprcv(rcv.rnotclr);
        return;
    case ENOINT:
        conprintf("6: Packet rcvd but interrupt didn't occur\n");
        errout(SHOWRCSR);
        bumprcv(rcv.rnetint);
        return;
    case EPARITY:
        conprintf(" 7: Receive parity error\n");
        errout(SHOWRCSR);
        errout(STAMP);
        bumprcv(rcv.parity);
        return;
    case ERCVBITS:
        conprintf(" 8: Receive error bits set\n");
        // The form without a line end keeps the stamp on the same line. No counter steps here.
        errout(SHOWRCSR_);
        errout(STAMP);
        return;
    case EODD:
        conprintf(" 9: Received odd byte length packet, ");
        conprintf(" rbcr = %xhex\n", getrbcr(csrbase));
        errout(STAMP);
        bumprcv(rcv.oddbyte);
        return;
    case ESIZE:
        conprintf("10: Received packet size different from sent\n");
        conprintf("    rbcr (received) = %xhex, sent = %xhex\n", getrbcr(csrbase),
                  errdetail.errval1);
        errout(STAMP);
        bumprcv(rcv.sizemis);
        return;
    case ETOKEN:
        conprintf("15: Token lost, ");
        errout(STAMP);
        bump(errcounts.ringinit);
        return;
    case EJUMPER: conprintf("60: DMA request jumper missing\n"); return;
    case SHOWRCSR: showcsr(RCSR, " rcsr=", rcsrbits, true); return;
    case SHOWTCSR: showcsr(TCSR, " tcsr=", tcsrbits, true); return;
    case SHOWRCSR_: showcsr(RCSR, " rcsr=", rcsrbits, false); return;
    case SHOWTCSR_: showcsr(TCSR, " tcsr=", tcsrbits, false); return;
    case STAMP: {
        char date[20], time[20];
        fmtdate(date, 4);
        fmttime(time, 4);
        conprintf(" %s  %s \n", date, time);
        return;
    }
    default: return;
    }
}
