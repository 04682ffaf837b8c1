/*
 * Builds the texts that tests expect the exerciser to print, so that a transcript can be put
 * together from pieces and compared as a string. The functions keep no state and depend only on
 * their arguments. Most return fixed wording with a few values filled in, so spacing, line breaks
 * and even uneven capitals are part of the result. The exceptions are a compact dump of error
 * counters and a separate model of the random word generator.
 */
#include "support/transcripts.h"

#include <cstdio>
#include <utility>

const char* const RESTART = "\nTo restart (same test & parameters = 0, new test = 1, DOS = 2):";
const char* const MASKEDSTAMP = " <stamp> \n";

std::string report(const Report& r)
{
    // Output past 1399 characters would be cut off by snprintf; mode is the only text of open
    // length that goes through this buffer.
    char text[1400];
    // The missed-interrupt counts are literal zeros with no field in Report. The packet count
    // appears twice, so 255 gives "255. (FFhex)"; the cast makes a negative count print as its
    // 32-bit pattern.
    std::snprintf(text, sizeof text,
                  "\nTotal packets sent: %d. (%Xhex)    Total ring inits: %d.\n"
                  "Total transmit errors: %d.\n"
                  "  Packets refused: %d.  Packet timeouts: %d.\n"
                  "  Packet format errors: %d.  Byte count errors: %d.\n"
                  "  Xmit enable not set: %d.   Xmit enable not cleared: %d\n"
                  "  Network interrupts missed: 0.     DMA interrupts missed: 0.\n"
                  "Total receive errors: %d.\n"
                  "  Input overrun: %d.  Odd byte length: %d.  Parity errors: %d.\n"
                  "  Bad format errors: %d.  Packet size mismatch errors: %d.\n"
                  "  Rcv enable not set: %d.   Rcv enable not cleared: %d\n"
                  "  Network interrupt missed: 0.     DMA Interrupts missed: 0.\n"
                  "Packets with data errs: %d.\n"
                  "Mode: %s   CSR base address: %X\n",
                  r.sent, static_cast<uint32_t>(r.sent), r.ringinit, r.xmittotal, r.refused,
                  r.timeout, r.tbadfmt, r.bytecnt, r.tnotset, r.tnotclr, r.rcvtotal, r.overrun,
                  r.oddbyte, r.parity, r.rbadfmt, r.sizemis, r.rnotset, r.rnotclr, r.dataerrs,
                  r.mode.c_str(), r.csr);
    return text + r.stamp;
}

std::string heading(const std::string& stamp)
{
    // The stamp has to bring its own line end, as MASKEDSTAMP does, because the key help follows
    // it directly.
    return "\nBeginning test on " + stamp +
           "type 's' to print status & error counts, 'x' to exit\n"
           "    or 'r' for the csr and byte count registers\n\n";
}

std::string nonzero(const ErrorCounts& c)
{
    const RcvCounts& r = c.rcvcnt;
    const XmitCounts& x = c.xmitcnt;
    // Table order is output order. The r, t and x prefixes keep apart receive and transmit
    // counters that share a name, such as notset.
    const std::pair<const char*, long> fields[] = {
        {"rcvtotal", c.rcvtotal},   {"rslot0", r.slot0},    {"overrun", r.overrun},
        {"oddbyte", r.oddbyte},     {"parity", r.parity},   {"rbadfmt", r.rbadfmt},
        {"sizemis", r.sizemis},     {"rnetint", r.rnetint}, {"rnotset", r.rnotset},
        {"rnotclr", r.rnotclr},     {"rslot9", r.slot9},    {"rdmaint", r.rdmaint},
        {"xmittotal", c.xmittotal}, {"refused", x.refused}, {"xslot1", x.slot1},
        {"xslot2", x.slot2},        {"timeout", x.timeout}, {"tbadfmt", x.tbadfmt},
        {"bytecnt", x.bytecnt},     {"tnetint", x.tnetint}, {"tnotset", x.tnotset},
        {"tnotclr", x.tnotclr},     {"tdmaint", x.tdmaint}, {"xslot10", x.slot10},
        {"dataerrs", c.dataerrs},   {"pktsent", c.pktsent}, {"ringinit", c.ringinit}};
    std::string text;
    for (const auto& [name, value] : fields) {
        if (value == 0) continue;
        // With only refused at 2 and pktsent at 5 the result is "refused=2 pktsent=5"; with all
        // counters zero it is empty.
        if (!text.empty()) text += ' ';
        text += name + std::string("=") + std::to_string(value);
    }
    return text;
}

std::vector<uint16_t> generated(uint16_t seed, size_t n)
{
    std::vector<uint16_t> words;
    int16_t state = static_cast<int16_t>(seed);
    for (size_t i = 0; i < n; ++i) {
        // The product stays below 2^24 in size, so it cannot overflow 32 bits.
        int32_t t = state * 261 + 13849;
        state = static_cast<int16_t>(t);
        // The word comes from t, not from the truncated state, which has already lost bits 16 to
        // 21. Seed 0 gives t = 13849 and word 216, then t = 3628438 and word 56694.
        words.push_back(static_cast<uint16_t>(t >> 6));
    }
    return words;
}

std::string optionsdialog(const std::string& defnode)
{
    // Typed answers are not part of the text, so the prompts after the first run on without line
    // breaks; the last one ends without a space.
    return "\nStandard test: select test options, select illegal value (too large) to abort\n"
           "Enter destination node address (usually local) [" +
           defnode +
           "]: "
           "Enter packet size in words (0 to 1021.) [0]: "
           "Select packet size transformation (0=none, 1=increment, 2=random) [2]: "
           "Select initial pattern for packet pattern generator (hex) [0]: "
           "Pattern transformation (0=None; 1=Rotate; 2=Increment; 3=Random) [3]: "
           "Do you wish to:\n"
           "   0: Use the same random numbers repeatedly (faster)\n"
           "   1: Refill the random numbers when used up (slower)\n"
           "Choose 0 or 1 [0]: "
           "Select operating mode (0=Normal, 1=Digital Loopback, 2=Analog Loopback) [0]:";
}
