// The error catalogue and its reporter: errout prints the numbered message of an
// error code with the register values and detail values it shows, stamps it with
// the date and time where the code says so, and counts it.
#pragma once
#include <cstdint>

// Values a caller stores just before it reports a code that prints them. Nothing
// clears them: a field keeps its last value until a caller overwrites it.
struct ErrorDetail {
    uint16_t errval1; // code 1: last word sent; 2: position from 0 at the sequence word;
                      // 5: words sent; 10: bytes sent
    uint16_t errval2; // code 1: last word received; 2: the word as sent
    uint16_t errval3; // code 2: the word as received
    uint32_t errpkt;  // code 1: the packet's number, pktsent at the check
};

extern ErrorDetail errdetail;

// Codes of the catalogue.
constexpr int16_t EDATAPKT = 1;    // data error packet
constexpr int16_t EDATAWORD = 2;   // one differing word
constexpr int16_t ENOCOPYR = 3;    // copy request bit did not set
constexpr int16_t ENOORIGR = 4;    // transmit enable did not set (prints nothing)
constexpr int16_t ENOTRCVD = 5;    // packet sent and not received
constexpr int16_t ENOINT = 6;      // packet received but no interrupt (raised by nothing)
constexpr int16_t EPARITY = 7;     // receive parity error
constexpr int16_t ERCVBITS = 8;    // receive error bits set
constexpr int16_t EODD = 9;        // odd byte length received
constexpr int16_t ESIZE = 10;      // received size different from sent
constexpr int16_t ETOKEN = 15;     // token lost
constexpr int16_t EJUMPER = 60;    // DMA request jumper missing (raised by nothing)
constexpr int16_t SHOWRCSR = 200;  // " rcsr=" with its named bits, line end
constexpr int16_t SHOWTCSR = 201;  // " tcsr=" with its named bits, line end
constexpr int16_t SHOWRCSR_ = 210; // the same without the line end
constexpr int16_t SHOWTCSR_ = 211;
constexpr int16_t STAMP = 300; // the date and time stamp line

// Reports code; a code outside the catalogue prints and counts nothing.
void errout(int16_t code);
