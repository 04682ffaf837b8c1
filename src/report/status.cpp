/*
 * Prints two reports on the console: the counters collected in errcounts, and the present contents
 * of the board's registers. prstat takes its figures from memory and borrows the date and time
 * line from errout; prregs goes to the board for each value. Neither changes a counter.
 */
#include "report/status.h"

#include "adapter/adapter.h"
#include "frontend/testparams.h"
#include "platform/console.h"
#include "platform/ports.h"
#include "report/counts.h"
#include "report/errout.h"

void prstat()
{
    const ErrorCounts& c = errcounts;
    const XmitCounts& x = c.xmitcnt;
    const RcvCounts& r = c.rcvcnt;
    // The same 32 bits are shown twice, signed and then unsigned. One packet after 2147483647 the
    // line shows -2147483648 and 80000000hex. The inner cast keeps the hex at eight digits where
    // long has 64 bits.
    conprintf("\nTotal packets sent: %ld. (%lxhex)    ", static_cast<long>(c.pktsent),
              static_cast<unsigned long>(static_cast<uint32_t>(c.pktsent)));
    conprintf("Total ring inits: %d.\n", c.ringinit);
    conprintf("Total transmit errors: %ld.\n", static_cast<long>(c.xmittotal));
    conprintf("  Packets refused: %d.  Packet timeouts: %d.\n", x.refused, x.timeout);
    conprintf("  Packet format errors: %d.  Byte count errors: %d.\n", x.tbadfmt, x.bytecnt);
    conprintf("  Xmit enable not set: %d.   Xmit enable not cleared: %d\n", x.tnotset, x.tnotclr);
    conprintf("  Network interrupts missed: %d.   ", x.tnetint);
    conprintf("  DMA interrupts missed: %d.\n", x.tdmaint);
    conprintf("Total receive errors: %ld.\n", static_cast<long>(c.rcvtotal));
    conprintf("  Input overrun: %d.  Odd byte length: %d.  Parity errors: %d.\n", r.overrun,
              r.oddbyte, r.parity);
    conprintf("  Bad format errors: %d.  Packet size mismatch errors: %d.\n", r.rbadfmt, r.sizemis);
    conprintf("  Rcv enable not set: %d.   Rcv enable not cleared: %d\n", r.rnotset, r.rnotclr);
    conprintf("  Network interrupt missed: %d.   ", r.rnetint);
    conprintf("  DMA Interrupts missed: %d.\n", r.rdmaint);
    conprintf("Packets with data errs: %ld.\n", static_cast<long>(c.dataerrs));
    // The mode texts carry no line end, since the base address follows on the same line.
    switch (testparams.mode) {
    case 0: conprintf("Mode: normal"); break;
    case 1: conprintf("Mode: digital loopback"); break;
    case 2: conprintf("Mode: analog loopback"); break;
    default: conprintf("Mode: strange (mode = %d.)", testparams.mode); break;
    }
    conprintf("   CSR base address: %x\n", csrbase);
    errout(STAMP);
    conflush();
}

void prregs()
{
    conprintf("\n%x   -- Recieve CSR\n", rdport(csrbase + RCSR));
    conprintf("%04x -- Recieve Byte Count Register\n", getrbcr(csrbase));
    conprintf("%x   -- Transmit CSR\n", rdport(csrbase + TCSR));
    // Shows how far the transmit count is from 2048, not the raw register: a count of 7c0h, 1984,
    // prints as 0040. The cast keeps the result to 16 bits, so a count above 2048 wraps.
    conprintf("%04x -- Transmit Byte Count Register\n\n",
              static_cast<uint16_t>(2048 - gettbcr(csrbase)));
}
