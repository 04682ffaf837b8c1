/*
 * Plays the board in memory: a port access becomes an offset from the base and works on one
 * SimBoard record. An exchange runs in order: a write of RCSR with COPYR arms the receiver and
 * picks the faults, data port writes fill the transmit buffer, a write of TCSR with ORIGR starts
 * the transmission, and the end of it may put the frame in the receive buffer. There is no clock,
 * so a transmission moves on only when TCSR is read.
 */
#include "sim/simboard.h"

#include <cstring>

SimBoard simboard;

namespace {

// Register offsets and bits as the board defines them.
constexpr uint16_t RCSR = 0, RDATA = 1, RBCRLO = 2, RBCRHI = 3;
constexpr uint16_t TCSR = 4, TDATA = 5, TBCRLO = 6, TBCRHI = 7;
constexpr uint8_t RKEPT = 0x80 | 0x40 | 0x04 | 0x02; // RINT, RINTEN, MODE2, MODE1
constexpr uint8_t RSTATUS = 0x20 | 0x10 | 0x08;      // OVR, PERR, RBADF
constexpr uint8_t OVR = 0x20, PERR = 0x10, RBADF = 0x08, MODE2 = 0x04, MODE1 = 0x02, COPYR = 0x01;
constexpr uint8_t TKEPT = 0x80 | 0x40 | 0x10;          // TINT, TINTEN, INITR
constexpr uint8_t TSTATUS = 0x20 | 0x08 | 0x04 | 0x02; // RNOK, TMO, TBADF, REFUSE
constexpr uint8_t RNOK = 0x20, TMO = 0x08, TBADF = 0x04, REFUSE = 0x02, ORIGR = 0x01;
constexpr uint16_t TXDONE = 0x801; // TBCR once a transmission has ended

bool struck(const SimBoard& b, SimFault f)
{
    return (b.now.struck & (1u << f)) != 0;
}

// A write of RCSR with COPYR: a new exchange begins.
void arm(SimBoard& b)
{
    // k is 0 until the first arming, when there is no earlier exchange to report.
    if (b.now.k != 0 && b.onexchange != nullptr) b.onexchange(b.now);
    uint32_t k = b.now.k + 1;
    b.now = SimExchange{};
    b.now.k = k;
    for (int f = 0; f < NFAULTS; ++f) {
        // With a period of 3 the fault strikes exchanges 3, 6, 9 and so on; 0 is ruled out first
        // because it cannot divide.
        if (b.set.period[f] != 0 && k % b.set.period[f] == 0) {
            b.now.struck |= 1u << f;
            ++b.strikes[f];
        }
    }
    // RBCR, both buffers and a transmission still under way are left as they are.
    b.rstatus = 0;
    b.rxstop = -1;
    b.txshortdone = false;
    b.armed = !struck(b, FNOARM);
    b.rnokfault = struck(b, FRNOK); // none left over from an exchange that never started
}

// A frame reaches the own receiver: from this station itself (from == node) or
// echoed by a ring station.
void receive(SimBoard& b, uint8_t from)
{
    if (!b.armed) return; // lost
    uint16_t len = b.txlen;
    std::memcpy(b.rxbuf, b.txbuf, len);
    if (len >= 2) {
        // The first two bytes are destination and source. With node 2A, a frame sent to 04 comes
        // back as 2A 04; a frame from the station itself keeps its destination and gets 2A as
        // source.
        if (from == b.set.node) {
            b.rxbuf[1] = b.set.node;
        } else {
            b.rxbuf[0] = b.set.node;
            b.rxbuf[1] = from;
        }
    }
    // The length faults come before the corruption, so the inverted bit lands in the last byte
    // that is counted. From a txlen of at most 2048 the length reaches 2049 at most, inside
    // SIMBUF.
    if (struck(b, FSHORT)) len = len >= 2 ? static_cast<uint16_t>(len - 2) : 0;
    if (struck(b, FODD)) b.rxbuf[len++] = 0;
    if (struck(b, FCORRUPT) && len > 0) b.rxbuf[len - 1] ^= 0x01;
    // RBCR now holds the length, so the software must take it and set the count to 0 before
    // reading the frame from its start.
    b.rbcr = len;
    b.armed = false;
    if (struck(b, FPARITY)) b.rstatus |= PERR;
    if (struck(b, FOVERRUN)) b.rstatus |= OVR;
    if (struck(b, FRBADF)) b.rstatus |= RBADF;
    if (struck(b, FRXSTALL) && len > 0) b.rxstop = len - 1;
    b.now.delivered = true;
}

// The transmission ends: where the frame goes follows the mode and its destination.
void endtx(SimBoard& b)
{
    b.sending = false;
    b.tbcr = struck(b, FTXEND) ? 0x800 : TXDONE;
    if (struck(b, FREFUSE)) b.tstatus |= REFUSE;
    if (struck(b, FTMO)) b.tstatus |= TMO;
    if (struck(b, FTBADF)) b.tstatus |= TBADF;
    if ((b.tstatus & (REFUSE | TMO | TBADF)) != 0 || struck(b, FDROP)) return;
    // The mode is taken at the end of the transmission, not at its start. Exactly one mode bit
    // means loopback; none or both put the frame on the ring.
    uint8_t mode = b.rcsrkept & (MODE2 | MODE1);
    if (mode == MODE1 || mode == MODE2) { // digital or analog loopback
        receive(b, b.set.node);
        return;
    }
    // An empty frame has no destination byte and goes the way of FF, back to this station.
    uint8_t dest = b.txlen > 0 ? b.txbuf[0] : 0xFF;
    if (dest == b.set.node || dest == 0xFF) {
        receive(b, b.set.node);
    } else if (b.set.ring[dest]) {
        receive(b, dest);
    } else {
        b.tstatus |= REFUSE; // nobody copied it
    }
}

void starttx(SimBoard& b)
{
    b.tstatus &= static_cast<uint8_t>(~(RNOK | TMO | TBADF | REFUSE));
    b.rnokfault = false;
    // TBCR counts up to 800h, so 796h means 106 bytes. Loading those bytes has moved it to 800h,
    // which would give length 0 here: the count must be set again between loading and starting.
    b.txlen = b.tbcr < 2048 ? static_cast<uint16_t>(2048 - b.tbcr) : 0;
    // Recorded before the nostart check, so started is true even when that fault keeps the frame
    // from being sent.
    b.now.started = true;
    b.now.txlen = b.txlen;
    if (struck(b, FNOSTART)) {
        b.sending = false;
        return;
    }
    b.sending = true;
    b.hung = struck(b, FHANG);
    b.readsleft = b.set.latency;
}

uint8_t readtcsr(SimBoard& b)
{
    // With latency 2, the first two reads after the start show ORIGR and the third ends the
    // transmission, so it already reports the final status.
    if (b.sending && !b.hung) {
        if (b.readsleft == 0)
            endtx(b);
        else
            --b.readsleft;
    }
    uint8_t v = b.tcsrkept | b.tstatus;
    if (b.rnokfault) v |= RNOK;
    if (b.sending) v |= ORIGR;
    return v;
}

// One read of the receive data port: the byte at RBCR, then RBCR moves on.
uint8_t rxnext(SimBoard& b)
{
    uint8_t v = b.rxbuf[b.rbcr];
    uint16_t limit = b.set.rxmax;
    // The lower of the two stops holds. Once there, the count stays and further reads give the
    // same byte again.
    if (b.rxstop >= 0 && b.rxstop < limit) limit = static_cast<uint16_t>(b.rxstop);
    if (b.rbcr < limit) {
        uint16_t next = static_cast<uint16_t>(b.rbcr + 1);
        // With rxskip 10h, the count goes from 0Fh to 11h and the byte at 10h is passed over.
        if (b.set.rxskip >= 0 && next == b.set.rxskip) next = static_cast<uint16_t>(next + 1);
        b.rbcr = next < limit ? next : limit;
    }
    return v;
}

// One write of the transmit data port: the byte is stored, TBCR moves on.
void txnext(SimBoard& b, uint8_t v)
{
    b.txbuf[b.txpos] = v;
    // Past the end of the buffer, further bytes overwrite the last position.
    if (b.txpos < SIMBUF - 1) ++b.txpos;
    ++b.now.txbytes;
    // The first byte after arming is stored but not counted: 106 bytes from 796h end at 7FFh
    // instead of 800h.
    if (struck(b, FTXSHORT) && !b.txshortdone) {
        b.txshortdone = true;
        return;
    }
    if (b.tbcr < b.set.txmax) ++b.tbcr;
}

// Reads of RDATA and TCSR change the board's state, so a repeated read is not neutral; reads of
// the other offsets only report.
uint8_t simread(SimBoard& b, uint16_t offset)
{
    switch (offset) {
    case RCSR: return static_cast<uint8_t>(b.rcsrkept | b.rstatus | (b.armed ? COPYR : 0));
    case RDATA: return rxnext(b);
    case RBCRLO: return b.rbcr & 0xFF;
    case RBCRHI: return (b.rbcr >> 8) & 0x0F;
    case TCSR: return readtcsr(b);
    case TDATA: return 0xFF; // write-only: nothing drives the bus
    case TBCRLO: return b.tbcr & 0xFF;
    case TBCRHI: return (b.tbcr >> 8) & 0x0F;
    default: return 0xFF;
    }
}

void simwrite(SimBoard& b, uint16_t offset, uint8_t v)
{
    switch (offset) {
    case RCSR:
        b.rcsrkept = v & RKEPT;
        b.rstatus &= static_cast<uint8_t>(~(v & RSTATUS)); // a 1 clears a status bit
        // A write without COPYR leaves a receiver that is already armed waiting.
        if ((v & COPYR) != 0) arm(b);
        return;
    case RDATA: return;
    case RBCRLO: b.rbcr = static_cast<uint16_t>((b.rbcr & 0xF00) | v); return;
    case RBCRHI: b.rbcr = static_cast<uint16_t>((b.rbcr & 0x0FF) | (v & 0x0F) << 8); return;
    case TCSR:
        b.tcsrkept = v & TKEPT;
        b.tstatus &= static_cast<uint8_t>(~(v & TSTATUS));
        if ((v & RNOK) != 0) b.rnokfault = false;
        if ((v & ORIGR) != 0)
            starttx(b);
        else
            b.sending = false; // abandons a transmission under way
        return;
    case TDATA: txnext(b, v); return;
    case TBCRLO:
        b.tbcr = static_cast<uint16_t>((b.tbcr & 0xF00) | v);
        // Writing either half of the count rewinds the buffer position but keeps the bytes, which
        // lets the count be set again after loading.
        b.txpos = 0;
        return;
    case TBCRHI:
        b.tbcr = static_cast<uint16_t>((b.tbcr & 0x0FF) | (v & 0x0F) << 8);
        b.txpos = 0;
        return;
    default: return;
    }
}

bool ours(const SimBoard& b, uint16_t port)
{
    // The cast wraps a port below the base to a large number: 2FFh against base 300h gives FFFFh,
    // which is not below 8.
    return static_cast<uint16_t>(port - b.set.base) < 8;
}

uint8_t stuckread(const SimBoard& b, uint16_t offset, uint8_t v)
{
    return static_cast<uint8_t>((v & ~b.set.stuck0[offset]) | b.set.stuck1[offset]);
}

} // namespace

// Indexed by SimFault, so the order must match the enum; setkey uses the index of a name as the
// fault number.
const char* const simfaultnames[NFAULTS] = {
    "noarm", "txshort", "rnok",    "nostart", "hang", "refuse", "tmo",     "tbadf",  "txend",
    "drop",  "parity",  "overrun", "rbadf",   "odd",  "short",  "rxstall", "corrupt"};

void simdefaults(SimSettings& set)
{
    // The zeros also mean no stuck bits and no faults.
    set = SimSettings{};
    set.base = 0x300;
    set.node = 0x2A;
    set.ring[4] = true;
    set.ring[5] = true;
    set.latency = 2;
    set.rxmax = 0x800;
    set.txmax = 0xFFF;
    set.rxskip = -1;
}

void simpoweron(SimBoard& b, const SimSettings& set)
{
    // The handler is saved over the clearing, so it may be installed before power-on.
    void (*keep)(const SimExchange&) = b.onexchange;
    std::memset(&b, 0, sizeof b);
    b.set = set;
    // 0 would be a valid stop and hold the receive count at 0.
    b.rxstop = -1;
    b.onexchange = keep;
}

uint8_t simin(SimBoard& b, uint16_t port)
{
    if (!ours(b, port)) return 0xFF; // no board in that block
    uint16_t offset = static_cast<uint16_t>(port - b.set.base);
    return stuckread(b, offset, simread(b, offset));
}

void simout(SimBoard& b, uint16_t port, uint8_t value)
{
    if (ours(b, port)) simwrite(b, static_cast<uint16_t>(port - b.set.base), value);
}

void siminblock(SimBoard& b, uint16_t port, uint8_t* buffer, uint16_t count)
{
    if (!ours(b, port)) {
        std::memset(buffer, 0xFF, count);
        return;
    }
    uint16_t offset = static_cast<uint16_t>(port - b.set.base);
    if (offset != RDATA) {
        for (uint16_t i = 0; i < count; ++i) buffer[i] = stuckread(b, offset, simread(b, offset));
        return;
    }
    // Reading does not change the settings, so the masks are taken once for the block and applied
    // as stuckread does, stuck1 last.
    uint8_t s0 = b.set.stuck0[RDATA], s1 = b.set.stuck1[RDATA];
    for (uint16_t i = 0; i < count; ++i) buffer[i] = static_cast<uint8_t>((rxnext(b) & ~s0) | s1);
}

void simoutblock(SimBoard& b, uint16_t port, const uint8_t* buffer, uint16_t count)
{
    if (!ours(b, port)) return;
    uint16_t offset = static_cast<uint16_t>(port - b.set.base);
    if (offset != TDATA) {
        for (uint16_t i = 0; i < count; ++i) simwrite(b, offset, buffer[i]);
        return;
    }
    for (uint16_t i = 0; i < count; ++i) txnext(b, buffer[i]);
}

void simflush(SimBoard& b)
{
    // The record is not cleared, so a second call would report the same exchange again.
    if (b.now.k != 0 && b.onexchange != nullptr) b.onexchange(b.now);
}
