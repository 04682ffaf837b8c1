/*
 * Compares the two packets and reports through the shared errdetail, whose fields are filled
 * before each errout call.
 */
#include "engine/datacheck.h"

#include "platform/input.h"
#include "report/counts.h"
#include "report/errout.h"

void cmpdata(const PacketBuffer& tx, const PacketBuffer& rx, uint16_t size)
{
    const uint16_t* sent = tx.words;
    const uint16_t* got = rx.words;
    // Words 0 and 1 precede the data, so the last data word has index size + 1; with size 0 just
    // the sequence word is compared.
    int last = size + 1;
    int first = 1;
    while (first <= last && sent[first] == got[first]) ++first;
    if (first > last) return;

    errdetail.errpkt = static_cast<uint32_t>(errcounts.pktsent); // this packet is not counted yet
    errdetail.errval1 = sent[last];
    errdetail.errval2 = got[last];
    errout(EDATAPKT);

    for (int i = first; i <= last; ++i) {
        if (sent[i] == got[i]) continue;
        // The listed position is 0 for the sequence word and 1 for the first data word.
        errdetail.errval1 = static_cast<uint16_t>(i - 1);
        errdetail.errval2 = sent[i];
        errdetail.errval3 = got[i];
        errout(EDATAWORD);
        if (keywaiting()) { // a key stops the listing, and is used up here
            keyread();
            return;
        }
    }
}
