// The current test settings and the front end's lasting values, shared by the
// front end, the dialogs and the packet engine. One record for the whole run; no
// test resets it as a whole: each sets only the fields it names.
#pragma once
#include <cstdint>

struct TestParams {
    uint8_t dstnode = 0;    // destination node placed in every test packet
    uint16_t datawords = 0; // data words of the next packet (compared unsigned)
    uint16_t sizestate = 0; // state of the generator for random packet sizes
    int16_t sizexf = 0;     // size transformation: 0 none, 1 increment, 2 random
    uint16_t pattern = 0;   // running pattern: the value of the next data word
    uint16_t initpat = 0;   // initial pattern of the current test
    int16_t patxf = 0;      // pattern transformation: 0 none, 1 rotate, 2 increment, 3 random
    uint8_t mode = 0;       // operating mode: 0 normal, 1 digital loopback, 2 analog loopback
    uint8_t modebits = 0;   // RCSR mode bits of the mode (6, 2 or 4), set only by setmode
    uint8_t pretest = 0;    // test number preset by /T; 0 means none
    uint8_t defnode = 4;    // default destination node
    int16_t loopcnt = -1;   // packet count of tests 10 to 12; -1 runs until stopped
    uint8_t exitrcsr = 0;   // value written to RCSR when the program ends
};

extern TestParams testparams;

// Start values of every field (the member initializers).
void testparamsreset();
