// One packet exchange: arm the receiver, load and start the transmitter, wait for
// both sides, examine the transmit and receive status and both byte counts, and
// read the received packet out. Every wait is bounded by a count of register reads.
#pragma once
#include "engine/packet.h"

#include <cstdint>

constexpr int ARMPOLLS = 500;        // reads of RCSR for COPYR after arming
constexpr int STARTPOLLS = 500;      // reads of TCSR for ORIGR after starting
constexpr int DONEPOLLS = 8000;      // completion polls
constexpr uint16_t SKIPBYTES = 106;  // a reception of this length ends the exchange silently
constexpr uint16_t STARTCHECK = 170; // from this length on, ORIGR must be seen set

// Carries the packet of n data words through the board and back. Gives 1 when it
// came back and was read into rx, 0 when the exchange failed.
int xchgpkt(PacketBuffer& tx, PacketBuffer& rx, uint16_t n);

// The steps, in the order xchgpkt takes them.
int armrcv(PacketBuffer& rx);
int loadxmit(PacketBuffer& tx, uint16_t w);
int startxmit(uint16_t w);
int xmitstat(bool timedout);
int rcvstat(uint16_t w, bool timedout);
int rcvdma(PacketBuffer& rx, uint16_t w);
void xmiterrs();
void rcverrs();
