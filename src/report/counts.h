// All traffic and error statistics of a test run. The 32-bit counters print as
// signed long decimal; the 16-bit ones are signed and wrap from 32767 to -32768.
#pragma once
#include <cstdint>

// The eleven receive counters; slots 0 and 9 are never used.
struct RcvCounts {
    int16_t slot0;
    int16_t overrun; // "Input overrun": RCSR bit OVR after a receive error
    int16_t oddbyte; // "Odd byte length": error 9
    int16_t parity;  // "Parity errors": error 7
    int16_t rbadfmt; // "Bad format errors": RCSR bit RBADF after a receive error
    int16_t sizemis; // "Packet size mismatch errors": error 10
    int16_t rnetint; // "Network interrupt missed": error 6, raised by nothing
    int16_t rnotset; // "Rcv enable not set": error 3
    int16_t rnotclr; // "Rcv enable not cleared": error 5
    int16_t slot9;
    int16_t rdmaint; // "DMA Interrupts missed": always 0
};

// The eleven transmit counters; slots 1, 2 and 10 are never used.
struct XmitCounts {
    int16_t refused; // "Packets refused": TCSR bit REFUSE
    int16_t slot1;
    int16_t slot2;
    int16_t timeout; // "Packet timeouts": TCSR bit TMO
    int16_t tbadfmt; // "Packet format errors": TCSR bit TBADF
    int16_t bytecnt; // "Byte count errors": message 14
    int16_t tnetint; // "Network interrupts missed": always 0
    int16_t tnotset; // "Xmit enable not set": error 4
    int16_t tnotclr; // "Xmit enable not cleared": message 11
    int16_t tdmaint; // "DMA interrupts missed": always 0
    int16_t slot10;
};

struct ErrorCounts {
    int32_t rcvtotal; // "Total receive errors"
    RcvCounts rcvcnt;
    int32_t xmittotal; // "Total transmit errors"
    XmitCounts xmitcnt;
    int32_t dataerrs; // "Packets with data errs"
    int32_t pktsent;  // "Total packets sent"
    int16_t ringinit; // "Total ring inits": error 15, in neither total
};

extern ErrorCounts errcounts;

// Zeroes every counter.
void clrcnt();

// Counting with the wrap-around of the counter's width.
inline void bump(int16_t& counter)
{
    counter = static_cast<int16_t>(static_cast<uint16_t>(counter) + 1u);
}

inline void bump(int32_t& counter)
{
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u);
}

// A receive counter with the receive total; a transmit counter with the transmit total.
inline void bumprcv(int16_t& counter)
{
    bump(counter);
    bump(errcounts.rcvtotal);
}

inline void bumpxmit(int16_t& counter)
{
    bump(counter);
    bump(errcounts.xmittotal);
}
