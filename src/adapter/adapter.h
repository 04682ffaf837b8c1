// The Torlan v8820 token-ring adapter: eight consecutive I/O ports at the CSR
// base port, polled (no interrupts) with one port access per packet byte (no
// DMA). Register map, bit meanings and the byte count encodings.
#pragma once
#include <cstdint>

// Register block, as offsets from the CSR base port.
constexpr uint16_t RCSR = 0;   // receive control and status
constexpr uint16_t RDATA = 1;  // receive data: one byte of the received packet per read
constexpr uint16_t RBCRLO = 2; // receive byte count, bits 0-7
constexpr uint16_t RBCRHI = 3; // receive byte count, bits 8-11 in the low nibble
constexpr uint16_t TCSR = 4;   // transmit control and status
constexpr uint16_t TDATA = 5;  // transmit data: one byte of the packet to send per write
constexpr uint16_t TBCRLO = 6; // transmit byte count, bits 0-7
constexpr uint16_t TBCRHI = 7; // transmit byte count, bits 8-11 in the low nibble

// RCSR bits.
constexpr uint8_t RINT = 0x80;   // receive interrupt; not used by the packet engine
constexpr uint8_t RINTEN = 0x40; // receive interrupt enable; not used by the packet engine
constexpr uint8_t OVR = 0x20;    // input overrun; written 1 in the idle state
constexpr uint8_t PERR = 0x10;   // receive parity error
constexpr uint8_t RBADF = 0x08;  // received packet of bad format
constexpr uint8_t MODE2 = 0x04;  // operating mode, high bit
constexpr uint8_t MODE1 = 0x02;  // operating mode, low bit
constexpr uint8_t COPYR =
    0x01; // copy request: written 1 arms the receiver; reads 1 until a packet is in

// TCSR bits.
constexpr uint8_t TINT = 0x80;   // transmit interrupt; not used by the packet engine
constexpr uint8_t TINTEN = 0x40; // transmit interrupt enable; not used by the packet engine
constexpr uint8_t RNOK = 0x20;   // ring not OK: the token is lost; written 1 in the idle state
constexpr uint8_t INITR = 0x10;  // written 1 with ORIGR to start every transmission
constexpr uint8_t TMO = 0x08;    // transmit timeout
constexpr uint8_t TBADF = 0x04;  // transmit bad format
constexpr uint8_t REFUSE = 0x02; // packet refused: nobody copied it
constexpr uint8_t ORIGR =
    0x01; // originate request: written 1 starts sending; reads 1 while under way

constexpr uint16_t CSRSTD = 0x300; // the board's standard CSR base port

extern uint16_t csrbase; // CSR base port of the board in use; only test 8 changes it

// Receive byte count: written low port first, then high (4 bits kept).
void setrbcr(uint16_t base, uint16_t n);

// Receive byte count 0 to 4095: high port read first (low nibble), then low.
uint16_t getrbcr(uint16_t base);

// Transmit byte count for a packet of n bytes: 2048 - n, low port first, then
// high (3 bits kept, so bit 11 is written 0).
void settbcr(uint16_t base, uint16_t n);

// 2048 minus the 12-bit transmit byte count: n right after settbcr(n), 0 once all
// bytes are written (800h), -1 once the transmission has ended (801h).
int16_t gettbcr(uint16_t base);

// The transmit byte count register's own 12-bit value as the messages show it:
// all 8 bits of the high port shifted up, the low port ORed in, masked to 12 bits.
uint16_t tbcrvalue(uint16_t base);

// Idle state between exchanges: RCSR gets the mode bits with OVR, TCSR gets RNOK,
// which clears both status bits.
void adpidle();
