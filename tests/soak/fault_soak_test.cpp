// The fault soak: 200,000 packets of random sizes and data through a run until
// stopped (test 20) on a board on which every fault strikes at once, each at its
// own prime period. The board reports each exchange as it ends: what struck it,
// how many bytes were loaded, whether a frame went out and came back. From that
// record alone the exerciser's own rules give what the exchange must count and
// print, a failure hiding whatever a later check of the same exchange would have
// found; the counters and the lines printed during the exchange must be exactly
// that. Nothing lost, nothing counted twice, and every exchange that no fault
// struck runs clean. The 'x' key then shows the totals in the status report.
#include "support/harness.h"

#include "frontend/dotest.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "platform/input.h"
#include "report/counts.h"
#include "sim/simboard.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr int32_t PACKETS = 200000;
const char* const FAULTS = "noarm=101 txshort=103 rnok=107 nostart=109 hang=113 refuse=127 "
                           "tmo=131 tbadf=137 txend=139 drop=149 parity=151 overrun=157 "
                           "rbadf=163 odd=167 short=173 rxstall=179 corrupt=181";

constexpr uint16_t STARTCHECK = 170; // a shorter packet counts as started without ORIGR seen
constexpr uint16_t SKIPBYTES = 106;  // a reception of this length is skipped silently

// The counters of ErrorCounts as one row of numbers, with their names.
constexpr size_t NFIELDS = 27;
const char* const FIELDNAMES[NFIELDS] = {
    "rcvtotal",   "rcv slot0",  "overrun",     "oddbyte",   "parity",  "rbadfmt",   "sizemis",
    "rnetint",    "rnotset",    "rnotclr",     "rcv slot9", "rdmaint", "xmittotal", "refused",
    "xmit slot1", "xmit slot2", "timeout",     "tbadfmt",   "bytecnt", "tnetint",   "tnotset",
    "tnotclr",    "tdmaint",    "xmit slot10", "dataerrs",  "pktsent", "ringinit"};
using Row = std::array<int64_t, NFIELDS>;

Row row(const ErrorCounts& c)
{
    const RcvCounts& r = c.rcvcnt;
    const XmitCounts& x = c.xmitcnt;
    return {c.rcvtotal, r.slot0,   r.overrun, r.oddbyte,  r.parity,  r.rbadfmt,   r.sizemis,
            r.rnetint,  r.rnotset, r.rnotclr, r.slot9,    r.rdmaint, c.xmittotal, x.refused,
            x.slot1,    x.slot2,   x.timeout, x.tbadfmt,  x.bytecnt, x.tnetint,   x.tnotset,
            x.tnotclr,  x.tdmaint, x.slot10,  c.dataerrs, c.pktsent, c.ringinit};
}

// Field positions in a Row.
enum : size_t {
    RCVTOTAL = 0,
    OVERRUN = 2,
    ODDBYTE = 3,
    PARITY = 4,
    RBADFMT = 5,
    SIZEMIS = 6,
    RNOTSET = 8,
    RNOTCLR = 9,
    XMITTOTAL = 12,
    REFUSED = 13,
    TIMEOUT = 16,
    TBADFMT = 17,
    BYTECNT = 18,
    TNOTSET = 20,
    TNOTCLR = 21,
    DATAERRS = 24,
    PKTSENT = 25,
    RINGINIT = 26
};

std::string text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string text(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// One line the exchange must print: the whole line, or (for lines that show a
// register through the named-bit printer, or data words) its start.
struct Want {
    std::string line;
    bool prefix;
};

// What one exchange must count and print.
struct Outcome {
    Row add{};               // how much each counter goes up
    std::vector<Want> lines; // in order
    uint32_t seen = 0;       // bit f: the effect of fault f was reported or counted
};

std::string stampline()
{
    std::string s = STAMPTEXT;
    return s.substr(0, s.size() - 1);
}

// The exerciser's order of checks applied to what the board says it did.
Outcome expect(const SimExchange& x)
{
    Outcome o;
    auto hit = [&](SimFault f) { return (x.struck >> f & 1u) != 0; };
    auto saw = [&](SimFault f) { o.seen |= 1u << f; };
    auto line = [&](const std::string& l) { o.lines.push_back({l, false}); };
    auto start = [&](const std::string& l) { o.lines.push_back({l, true}); };
    const std::string stamp = stampline();
    uint16_t b = x.txbytes; // the packet's length, all of it written when loaded
    uint16_t w = static_cast<uint16_t>(b / 2);
    o.add[PKTSENT] = 1;

    if (hit(FNOARM)) { // error 3, and the adapter is idled
        saw(FNOARM);
        start(" 3: Copy request bit <COPYR> did not set, rcsr=");
        ++o.add[RNOTSET], ++o.add[RCVTOTAL];
        return o;
    }
    if (hit(FTXSHORT)) { // message 77: TBCR one short of 800h
        saw(FTXSHORT);
        line("77: Transmit byte count didn't go to 800hex on DMA, tbcr = 7FFhex");
        ++o.add[XMITTOTAL];
        return o;
    }
    if (hit(FRNOK)) { // error 15, and the start goes on
        saw(FRNOK);
        line("15: Token lost, " + stamp);
        ++o.add[RINGINIT];
    }
    if (hit(FNOSTART)) {
        saw(FNOSTART);
        if (b >= STARTCHECK) { // error 4 prints nothing
            ++o.add[TNOTSET], ++o.add[XMITTOTAL];
            return o;
        }
        // Counted as started: the wait runs out with the receiver still armed, and
        // TBCR still holds the loaded count.
        line(text("14: Transmit byte count didn't go to 801hex on transmit, tbcr = %Xhex",
                  0x800u - b));
        ++o.add[BYTECNT], ++o.add[XMITTOTAL];
        return o;
    }
    if (hit(FHANG)) { // the wait runs out with ORIGR still set: message 11
        saw(FHANG);
        start("11: Originate enable <ORIGR> didn't clear, tcsr = ");
        ++o.add[TNOTCLR], ++o.add[XMITTOTAL];
        return o;
    }
    bool refuse = hit(FREFUSE), tmo = hit(FTMO), tbadf = hit(FTBADF);
    if (refuse || tmo || tbadf) { // one count per bit; refused packets are not printed
        if (!refuse) {
            start("13: Transmit error bits set, tcsr = ");
            line(stamp);
        }
        if (refuse) saw(FREFUSE), ++o.add[REFUSED], ++o.add[XMITTOTAL];
        if (tmo) saw(FTMO), ++o.add[TIMEOUT], ++o.add[XMITTOTAL];
        if (tbadf) saw(FTBADF), ++o.add[TBADFMT], ++o.add[XMITTOTAL];
        return o;
    }
    auto txend = [&] {
        saw(FTXEND);
        line("14: Transmit byte count didn't go to 801hex on transmit, tbcr = 800hex");
        ++o.add[BYTECNT], ++o.add[XMITTOTAL];
    };
    if (hit(FDROP)) { // the wait runs out with the receiver armed
        if (hit(FTXEND)) {
            txend();
            return o;
        }
        saw(FDROP);
        line(" 5: Packet sent and not received");
        start(" rcsr=");
        line(text(" sndcnt = %d.", w));
        ++o.add[RNOTCLR], ++o.add[RCVTOTAL];
        return o;
    }
    uint16_t len = b;
    if (hit(FSHORT)) len = static_cast<uint16_t>(len - 2);
    if (hit(FODD)) len = static_cast<uint16_t>(len + 1);
    if (len == SKIPBYTES) return o; // ends the exchange before any status is looked at
    if (hit(FTXEND)) {
        txend();
        return o;
    }
    if (hit(FPARITY)) { // error 7 before the other receive bits
        saw(FPARITY);
        line(" 7: Receive parity error");
        start(" rcsr=");
        line(stamp);
        ++o.add[PARITY], ++o.add[RCVTOTAL];
        return o;
    }
    if (hit(FOVERRUN) || hit(FRBADF)) { // error 8 counts nothing; each bit counts itself
        line(" 8: Receive error bits set");
        start(" rcsr=");
        if (hit(FOVERRUN)) saw(FOVERRUN), ++o.add[OVERRUN], ++o.add[RCVTOTAL];
        if (hit(FRBADF)) saw(FRBADF), ++o.add[RBADFMT], ++o.add[RCVTOTAL];
        return o;
    }
    if (len & 1) {
        saw(FODD);
        line(text(" 9: Received odd byte length packet,  rbcr = %Xhex", len));
        line(stamp);
        ++o.add[ODDBYTE], ++o.add[RCVTOTAL];
        return o;
    }
    if (len / 2 != w) {
        saw(FSHORT);
        line("10: Received packet size different from sent");
        line(text("    rbcr (received) = %Xhex, sent = %Xhex", len, b));
        line(stamp);
        ++o.add[SIZEMIS], ++o.add[RCVTOTAL];
        return o;
    }
    if (hit(FRXSTALL)) { // message 81 does not fail the exchange
        saw(FRXSTALL);
        line("81: Receive byte count register did not go back to received size after DMA");
        line(text("    received size = %Xhex, rbcr = %Xhex", b, b - 1u));
        ++o.add[RCVTOTAL];
    }
    if (hit(FCORRUPT)) { // the last word differs, and only that one
        saw(FCORRUPT);
        start(text("1:Derr-pkt %Xh, last wd sent: ", x.k - 1));
        start(text("    word %Xhex, sent: ", w - 1u));
        ++o.add[DATAERRS];
    }
    return o;
}

// The number of a numbered message at the start of a line ("13: ...", " 5: ...",
// "1:Derr..."), 2 for a listed data word, 0 for any other line.
int msgnumber(const std::string& l)
{
    if (l.compare(0, 9, "    word ") == 0) return 2;
    size_t i = l.size() > 0 && l[0] == ' ' ? 1 : 0;
    int n = 0;
    size_t digits = 0;
    for (; i < l.size() && l[i] >= '0' && l[i] <= '9' && digits < 3; ++i, ++digits)
        n = n * 10 + (l[i] - '0');
    return digits > 0 && i < l.size() && l[i] == ':' ? n : 0;
}

constexpr int MSGS = 100; // message numbers counted: 1 to 99

// Everything the soak watches, as the run goes.
struct Soak {
    std::string partial;          // the line being printed
    std::vector<std::string> got; // lines of the exchange under way
    std::string after;            // everything printed after the 'x' (bounded)
    bool keygiven = false;        // the 'x' has been handed out
    size_t keypos = 0;            // bytes of KEYS read
    Row before{};                 // counters when the last exchange ended
    Row total{};                  // expected totals
    Row atkey{};                  // the counters when the 'x' was handed out
    uint32_t exchanges = 0;       // exchanges checked
    uint32_t struckclean = 0;     // unstruck exchanges that printed or counted anything
    uint32_t mismatches = 0;      // exchanges whose counts or lines differ
    std::vector<std::string> firstmismatches;
    std::array<uint32_t, NFAULTS> counted{}; // exchanges in which each fault was reported
    std::array<uint32_t, MSGS> msgwant{}, msggot{};
    uint32_t exchangesatkey = 0; // the board's exchange number at the 'x'
};

Soak soak;
const char KEYS[] = "x1\n"; // 'x' stops the run; 1 at the restart prompt returns

std::string faultnames(uint32_t struck)
{
    std::string s;
    for (int f = 0; f < NFAULTS; ++f)
        if (struck >> f & 1u) s += std::string(s.empty() ? "" : " ") + simfaultnames[f];
    return s.empty() ? "none" : s;
}

// Compares one ended exchange with the rules.
void check(const SimExchange& x)
{
    ++soak.exchanges;
    Outcome o = expect(x);
    Row now = row(errcounts);
    std::string problem;
    for (size_t i = 0; i < NFIELDS; ++i) {
        int64_t went = now[i] - soak.before[i];
        if (went != o.add[i])
            problem += text(" %s went up by %lld, not %lld;", FIELDNAMES[i],
                            static_cast<long long>(went), static_cast<long long>(o.add[i]));
        soak.total[i] += o.add[i];
    }
    bool same = soak.got.size() == o.lines.size();
    for (size_t i = 0; same && i < o.lines.size(); ++i) {
        const Want& want = o.lines[i];
        same = want.prefix ? soak.got[i].compare(0, want.line.size(), want.line) == 0
                           : soak.got[i] == want.line;
    }
    if (!same) {
        problem += " printed:";
        for (const std::string& l : soak.got) problem += " [" + l + "]";
        problem += " wanted:";
        for (const Want& l : o.lines) problem += " [" + l.line + (l.prefix ? "..." : "") + "]";
    }
    // The board's own record must agree with the faults it names.
    auto any = [&](std::initializer_list<SimFault> faults) {
        for (SimFault f : faults)
            if (x.struck >> f & 1u) return true;
        return false;
    };
    bool started = !any({FNOARM, FTXSHORT});
    bool delivered = started && !any({FNOSTART, FHANG, FREFUSE, FTMO, FTBADF, FDROP});
    if (x.started != started || x.delivered != delivered || (started && x.txlen != x.txbytes))
        problem += " the board's record of the frame is not what its faults give;";
    for (const std::string& l : soak.got) ++soak.msggot[msgnumber(l) % MSGS];
    for (const Want& l : o.lines) ++soak.msgwant[msgnumber(l.line) % MSGS];
    for (int f = 0; f < NFAULTS; ++f)
        if (o.seen >> f & 1u) ++soak.counted[static_cast<size_t>(f)];
    if (!problem.empty()) {
        ++soak.mismatches;
        if (x.struck == 0) ++soak.struckclean;
        if (soak.firstmismatches.size() < 8)
            soak.firstmismatches.push_back(text("exchange %u (%u bytes; struck: ", x.k, x.txbytes) +
                                           faultnames(x.struck) + "):" + problem);
    }
    soak.got.clear();
    soak.before = now;
}

void ended(const SimExchange& x)
{
    if (x.k > static_cast<uint32_t>(PACKETS) + 10) requestend(143); // the 'x' never came
    check(x);
}

// The output, printed at once: each line goes to the exchange under way.
int sink(const char* data, size_t size)
{
    if (soak.keygiven) {
        if (soak.after.size() < 65536) soak.after.append(data, size);
        return 0;
    }
    for (size_t i = 0; i < size; ++i) {
        char c = data[i];
        if (c != '\n') {
            if (soak.partial.size() < 512) soak.partial += c;
            continue;
        }
        if (!soak.partial.empty() && soak.partial.back() == '\r') soak.partial.pop_back();
        if (simboard.now.k != 0) soak.got.push_back(soak.partial); // the heading comes first
        soak.partial.clear();
    }
    return 0;
}

// The key test after each packet step, and in the data check after a listed word:
// nothing to read until the run loop's test after the last packet.
int soakpoll(pollfd* fds, nfds_t, int)
{
    fds[0].revents = 0;
    if (!soak.keygiven && errcounts.pktsent >= PACKETS) {
        soak.exchangesatkey = simboard.now.k;
        check(simboard.now); // the last exchange ends with the run
        soak.atkey = row(errcounts);
        soak.keygiven = true;
    }
    if (!soak.keygiven || soak.keypos == sizeof KEYS - 1) return 0;
    fds[0].revents = POLLIN;
    return 1;
}

int soakppoll(pollfd* fds, nfds_t count, const timespec*, const sigset_t*)
{
    if (soakpoll(fds, count, 0) == 0) fds[0].revents = POLLHUP; // nothing more: the end
    return 1;
}

ssize_t soakread(int, void* buffer, size_t size)
{
    size_t n = std::min(size, sizeof KEYS - 1 - soak.keypos);
    std::memcpy(buffer, KEYS + soak.keypos, n);
    soak.keypos += n;
    return static_cast<ssize_t>(n);
}

// The status report that the totals must give, then the restart prompt.
std::string report(const Row& c)
{
    auto d = [&](size_t i) { return static_cast<int>(c[i]); };
    std::string s;
    s += text("\nTotal packets sent: %d. (%Xhex)    ", d(PKTSENT), d(PKTSENT));
    s += text("Total ring inits: %d.\n", d(RINGINIT));
    s += text("Total transmit errors: %d.\n", d(XMITTOTAL));
    s += text("  Packets refused: %d.  Packet timeouts: %d.\n", d(REFUSED), d(TIMEOUT));
    s += text("  Packet format errors: %d.  Byte count errors: %d.\n", d(TBADFMT), d(BYTECNT));
    s += text("  Xmit enable not set: %d.   Xmit enable not cleared: %d\n", d(TNOTSET), d(TNOTCLR));
    s += "  Network interrupts missed: 0.     DMA interrupts missed: 0.\n";
    s += text("Total receive errors: %d.\n", d(RCVTOTAL));
    s += text("  Input overrun: %d.  Odd byte length: %d.  Parity errors: %d.\n", d(OVERRUN),
              d(ODDBYTE), d(PARITY));
    s += text("  Bad format errors: %d.  Packet size mismatch errors: %d.\n", d(RBADFMT),
              d(SIZEMIS));
    s += text("  Rcv enable not set: %d.   Rcv enable not cleared: %d\n", d(RNOTSET), d(RNOTCLR));
    s += "  Network interrupt missed: 0.     DMA Interrupts missed: 0.\n";
    s += text("Packets with data errs: %d.\n", d(DATAERRS));
    s += "Mode: normal   CSR base address: 300\n";
    s += STAMPTEXT;
    s += "\nTo restart (same test & parameters = 0, new test = 1, DOS = 2):";
    return crlf(s);
}

class FaultSoak : public ::testing::Test {
  protected:
    void SetUp() override
    {
        harnessreset(FAULTS);
        soak = Soak{};
        simboard.onexchange = ended;
        setoutputsink(sink, true);
        inputsys = InputSys{soakread, soakpoll, soakppoll, false};
    }
    void TearDown() override { simboard.onexchange = nullptr; }
};

TEST_F(FaultSoak, EveryFaultAtOnceNothingLostNothingTwice)
{
    int status = runpart([] { dotest(20); });
    ASSERT_EQ(status, -1) << "the run did not come back through the restart prompt";
    ASSERT_TRUE(soak.keygiven);

    EXPECT_EQ(soak.exchangesatkey, static_cast<uint32_t>(PACKETS)) << "one exchange per packet";
    EXPECT_EQ(soak.exchanges, static_cast<uint32_t>(PACKETS));
    EXPECT_EQ(soak.atkey[PKTSENT], PACKETS);
    EXPECT_EQ(soak.struckclean, 0u) << "exchanges that no fault struck did not run clean";
    EXPECT_EQ(soak.mismatches, 0u) << "first ones:\n"
                                   << [] {
                                          std::string s;
                                          for (const std::string& m : soak.firstmismatches)
                                              s += m + "\n";
                                          return s;
                                      }();
    for (size_t i = 0; i < NFIELDS; ++i)
        EXPECT_EQ(soak.atkey[i], soak.total[i]) << "total of " << FIELDNAMES[i];
    for (int m = 0; m < MSGS; ++m)
        EXPECT_EQ(soak.msggot[static_cast<size_t>(m)], soak.msgwant[static_cast<size_t>(m)])
            << "lines of message " << m << (m == 0 ? " (other lines)" : "");
    EXPECT_EQ(soak.after, report(soak.total)) << "the status report of the 'x' key";
    EXPECT_EQ(row(errcounts), Row{}) << "'x' zeroes the counters";

    // Every fault struck, and each was seen in some exchange.
    for (int f = 0; f < NFAULTS; ++f) {
        EXPECT_GT(simboard.strikes[f], 0u) << simfaultnames[f];
        EXPECT_GT(soak.counted[static_cast<size_t>(f)], 0u) << simfaultnames[f] << " never showed";
    }
    std::string figures = text("%d packets; per fault injected/reported:", PACKETS);
    for (int f = 0; f < NFAULTS; ++f)
        figures += text(" %s %u/%u", simfaultnames[f], simboard.strikes[f],
                        soak.counted[static_cast<size_t>(f)]);
    figures += text(
        "; counted: xmittotal %lld rcvtotal %lld dataerrs %lld ringinit %lld",
        static_cast<long long>(soak.total[XMITTOTAL]), static_cast<long long>(soak.total[RCVTOTAL]),
        static_cast<long long>(soak.total[DATAERRS]), static_cast<long long>(soak.total[RINGINIT]));
    RecordProperty("figures", figures);
    std::printf("%s\n", figures.c_str());
}

} // namespace
