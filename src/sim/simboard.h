// A model of the Torlan v8820 board on a token ring, written from the register
// behaviour the exerciser relies on, with faults that can be injected on purpose.
// One record holds the board's state; simread and simwrite handle its eight ports.
// The model knows nothing of the software that drives it and prints nothing.
#pragma once
#include <cstddef>
#include <cstdint>

// The faults, in the order of their settings keys.
enum SimFault : int {
    FNOARM,   // COPYR does not read 1 after arming; the receiver stays unarmed
    FTXSHORT, // one transmit data byte is not counted: TBCR reads 7FFh after loading
    FRNOK,    // RNOK reads 1 from the arming until the transmission starts
    FNOSTART, // ORIGR never reads 1 and nothing is sent
    FHANG,    // the transmission never ends
    FREFUSE,  // the transmission ends with REFUSE; nothing received
    FTMO,     // the transmission ends with TMO; nothing received
    FTBADF,   // the transmission ends with TBADF; nothing received
    FTXEND,   // the transmission ends with TBCR at 800h; the frame is delivered
    FDROP,    // the frame is lost on the ring
    FPARITY,  // the frame is received with PERR
    FOVERRUN, // the frame is received with OVR
    FRBADF,   // the frame is received with RBADF
    FODD,     // the frame is received with one byte more
    FSHORT,   // the frame is received two bytes short
    FRXSTALL, // reading the frame out, RBCR stops at its length minus one
    FCORRUPT, // the lowest bit of the last byte received is inverted
    NFAULTS
};

extern const char* const simfaultnames[NFAULTS]; // the settings keys

struct SimSettings {
    uint16_t base;     // CSR base port the board answers at
    uint8_t node;      // this station's node address
    bool ring[256];    // the other stations on the ring, which echo frames back
    uint32_t latency;  // reads of TCSR for which ORIGR reads 1 before the end
    uint16_t rxmax;    // the receive byte count stops advancing here
    uint16_t txmax;    // the transmit byte count stops advancing here
    int32_t rxskip;    // the receive count jumps from this minus one to this plus one; -1 none
    uint8_t stuck0[8]; // per port offset: bits that always read 0
    uint8_t stuck1[8]; // per port offset: bits that always read 1
    uint32_t period[NFAULTS]; // a fault strikes every exchange whose number is a multiple; 0 never
};

// What happened in one exchange: from one arming write of RCSR to the next.
struct SimExchange {
    uint32_t k;       // exchange number, 1 for the first arming
    uint32_t struck;  // bit f set: fault f struck this exchange
    uint16_t txbytes; // bytes written to the transmit data port
    bool started;     // a transmission was started
    uint16_t txlen;   // its length in bytes
    bool delivered;   // a frame reached the own receiver
};

constexpr size_t SIMBUF = 4096; // 12-bit byte counts address 4096 positions

struct SimBoard {
    SimSettings set;
    // receive side
    uint8_t rcsrkept; // RINT, RINTEN, MODE2, MODE1 as last written
    uint8_t rstatus;  // OVR, PERR, RBADF as the board set them
    bool armed;       // COPYR: waiting for a frame
    uint16_t rbcr;    // receive byte count, 12 bits
    int32_t rxstop;   // where reading the frame out stops the count; -1 none
    uint8_t rxbuf[SIMBUF];
    // transmit side
    uint8_t tcsrkept;   // TINT, TINTEN, INITR as last written
    uint8_t tstatus;    // RNOK, TMO, TBADF, REFUSE as the board set them
    bool rnokfault;     // RNOK reads 1 until the next start
    bool sending;       // ORIGR: a transmission under way
    bool hung;          // that transmission never ends (it outlives its exchange)
    uint32_t readsleft; // TCSR reads before the transmission ends
    uint16_t tbcr;      // transmit byte count, 12 bits
    uint16_t txpos;     // position in the transmit buffer
    uint16_t txlen;     // length of the transmission under way
    bool txshortdone;   // the one uncounted byte of txshort has been taken
    uint8_t txbuf[SIMBUF];
    // exchanges and faults
    SimExchange now;                              // the exchange under way
    uint32_t strikes[NFAULTS];                    // how many exchanges each fault struck
    void (*onexchange)(const SimExchange& ended); // told of each exchange as it ends
};

extern SimBoard simboard;

// Default settings: base 300, node 2A, ring 4 and 5, latency 2, rxmax 800, txmax FFF.
void simdefaults(SimSettings& set);

// Parses ZM38_SIM words into set (which starts from the defaults). Gives 0, or 1
// with the message "zm38: ZM38_SIM: ..." in message.
int simparse(const char* text, SimSettings& set, char* message, size_t size);

// Power-on: every register reads 0, no exchange yet, the given settings.
void simpoweron(SimBoard& board, const SimSettings& set);

// One read or write of a port; ports outside the board's block read FFh.
uint8_t simin(SimBoard& board, uint16_t port);
void simout(SimBoard& board, uint16_t port, uint8_t value);

// count reads or writes of one port, as that many single accesses.
void siminblock(SimBoard& board, uint16_t port, uint8_t* buffer, uint16_t count);
void simoutblock(SimBoard& board, uint16_t port, const uint8_t* buffer, uint16_t count);

// Hands the exchange under way to onexchange (at the end of a test run).
void simflush(SimBoard& board);
