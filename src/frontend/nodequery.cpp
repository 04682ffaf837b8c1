/*
 * Prepares an empty digital loopback packet in testparams and sends it until the source byte in
 * the receive buffer is no longer the 0xFF marker, or until the tries run out. The byte found
 * becomes defnode; the other settings changed here stay changed.
 */
#include "frontend/nodequery.h"

#include "adapter/adapter.h"
#include "dialogs/mode.h"
#include "engine/exchange.h"
#include "engine/packet.h"
#include "frontend/progend.h"
#include "frontend/testparams.h"
#include "platform/console.h"

namespace {

constexpr int NODETRIES = 15; // counted down before each exchange: at most 14 exchanges
constexpr uint8_t NOANSWER = 0xFF;

} // namespace

int findnode()
{
    TestParams& p = testparams;
    int tries = NODETRIES;
    p.dstnode = 0xFF;
    p.mode = 1;
    setmode(1);
    p.patxf = 0;
    p.initpat = 0;
    p.pattern = 0;
    p.sizexf = 0;
    p.sizestate = 0;
    p.datawords = 0;
    adpidle();
    uint8_t* source = pktbytes(rxbuf) + 1; // arming never clears the header word
    *source = NOANSWER;
    mkpkt(txbuf, p.datawords, p.sizexf, p.sizestate, p.pattern, p.patxf);
    while (*source == NOANSWER) {
        // An answer to the 14th exchange leaves tries at 1, so 0 after the loop means failure.
        if (--tries == 0) break;
        xchgpkt(txbuf, rxbuf, p.datawords); // only the source byte decides
        safepoint();
    }
    if (tries == 0) {
        conprintf("\nCan't get local node address\n\n");
        return 1;
    }
    conprintf("\nThis is node %xhex\n\n", *source);
    p.defnode = *source;
    return 0;
}
