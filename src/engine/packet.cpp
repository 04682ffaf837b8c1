/*
 * Builds the test packets and owns the two buffers and the sequence counter. mkpkt keeps its
 * progress in the reference arguments and in pktseq, so each call continues from where the
 * previous one stopped.
 */
#include "engine/packet.h"

#include "engine/random.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "packet words go on the ring low byte first");

PacketBuffer txbuf;
PacketBuffer rxbuf;
uint16_t pktseq = 1;

void clrpkt(PacketBuffer& buffer)
{
    std::memset(buffer.words + 1, 0, (1 + 256) * sizeof(uint16_t));
}

void mkpkt(PacketBuffer& buffer, uint16_t& datawords, int16_t sizexf, uint16_t& sizestate,
           uint16_t& pattern, int16_t patxf)
{
    if (sizexf == 1) {
        datawords = static_cast<uint16_t>(datawords + 1);
        // Sizes climb to 1020 and then start again at 0.
        if (datawords >= MAXDATA) datawords = 0;
    } else if (sizexf == 2) {
        uint16_t word;
        randnext(sizestate, word);
        datawords = static_cast<uint16_t>(word % MAXDATA);
    }
    // No size transformation can leave an impossible size from the dialog (an
    // entry of 0 stores 65535): the buffers hold no more than MAXDATA words.
    if (datawords > MAXDATA) datawords = MAXDATA;

    clrpkt(buffer);
    // The counter moves before it is used, so the first packet carries 2; after 8000h it returns
    // to 1.
    pktseq = pktseq >= 0x8000 ? 1 : static_cast<uint16_t>(pktseq + 1);
    buffer.words[1] = pktseq;

    uint16_t* data = buffer.words + 2;
    uint16_t p = pattern;
    switch (patxf) {
    case 1:
        for (uint16_t i = 0; i < datawords; ++i) {
            data[i] = p;
            // Rotates left by one bit: 8001h becomes 0003h.
            p = static_cast<uint16_t>(p << 1 | p >> 15);
        }
        break;
    case 2:
        for (uint16_t i = 0; i < datawords; ++i) data[i] = p++;
        break;
    case 3: randcopy(data, datawords); break;
    default:
        for (uint16_t i = 0; i < datawords; ++i) data[i] = p;
        break;
    }
    // Starting from 5, three incremented words leave 8 for the next packet; the fixed and random
    // cases leave the pattern unchanged.
    pattern = p;
}
