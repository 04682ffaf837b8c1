// Test packets: the packet image, the sequence counter and the packet builder.
// On the ring a packet of n data words is the first 2 x (n + 2) bytes of its
// image: destination, source, the sequence number and the data words, each word
// low byte first.
#pragma once
#include <cstdint>

constexpr int PKTWORDS = 1026;     // header word, sequence word, 1024 data words
constexpr uint16_t MAXDATA = 1021; // most data words a packet carries (2046 bytes)

struct PacketBuffer {
    uint16_t words[PKTWORDS]; // 0: destination (low byte), source (high byte); 1: sequence
};

extern PacketBuffer txbuf; // the transmit buffer
extern PacketBuffer rxbuf; // the receive buffer
extern uint16_t pktseq;    // packet sequence counter: 1 at start, never reset

inline uint8_t* pktbytes(PacketBuffer& buffer)
{
    return reinterpret_cast<uint8_t*>(buffer.words);
}

// Sequence word and data words 0 to 255 to 0; the header word is left alone.
void clrpkt(PacketBuffer& buffer);

// Builds the next packet: the size moves on by the size transformation, then a
// fresh sequence number, then the data words by the pattern transformation.
void mkpkt(PacketBuffer& buffer, uint16_t& datawords, int16_t sizexf, uint16_t& sizestate,
           uint16_t& pattern, int16_t patxf);
