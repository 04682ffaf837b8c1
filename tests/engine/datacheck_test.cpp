// The received data check: which words it compares, the data error line with the
// packet number and the last words, the listing of differing words, and the key
// that stops the listing.
#include "dialogs/mode.h"
#include "engine/datacheck.h"
#include "engine/exchange.h"
#include "engine/packet.h"
#include "frontend/testparams.h"
#include "platform/input.h"
#include "report/counts.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct CheckCase {
    const char* name;
    uint16_t size;
    int32_t pktsent;
    std::vector<std::pair<int, uint16_t>> received; // words of the receive buffer that differ
    const char* keys;                               // waiting before the check
    const char* shown;                              // \n for CR LF, <stamp> for the stamp line
    int32_t dataerrs;
    const char* keysleft; // still waiting after the check
};

class DataCheck : public ::testing::TestWithParam<CheckCase> {
  protected:
    void SetUp() override { harnessreset(); }
};

// The packet sent: address word 2Ah, sequence 5, data word i is 100h + i.
void sample(PacketBuffer& buffer)
{
    buffer.words[0] = 0x002A;
    buffer.words[1] = 0x0005;
    for (int i = 2; i < PKTWORDS; ++i) buffer.words[i] = static_cast<uint16_t>(0x0100 + i - 2);
}

// The expected text with its "<stamp>" line made the fixed clock's stamp line.
std::string stamped(std::string text)
{
    const std::string mark = " <stamp> \n";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
        text.replace(at, mark.size(), STAMPTEXT);
    return text;
}

std::string keysleft()
{
    std::string left;
    for (int key = keyread(); key != -1; key = keyread()) left += static_cast<char>(key);
    return left;
}

TEST_P(DataCheck, ReportsAndListsDifferences)
{
    const CheckCase& c = GetParam();
    sample(txbuf);
    sample(rxbuf);
    for (const auto& [word, value] : c.received) rxbuf.words[word] = value;
    errcounts.pktsent = c.pktsent;
    setinput(c.keys);
    cmpdata(txbuf, rxbuf, c.size);
    EXPECT_EQ(output(), crlf(stamped(c.shown)));
    EXPECT_EQ(errcounts.dataerrs, c.dataerrs);
    EXPECT_EQ(errcounts.pktsent, c.pktsent); // the caller counts the packet afterwards
    EXPECT_EQ(keysleft(), c.keysleft);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, DataCheck,
    ::testing::Values(
        CheckCase{"Identical", 10, 0, {}, "", "", 0, ""},
        CheckCase{"AddressWordNotCompared", 10, 0, {{0, 0x2A2A}}, "", "", 0, ""},
        CheckCase{"PastTheLastWordNotCompared", 10, 0, {{12, 0xFFFF}}, "", "", 0, ""},
        CheckCase{"SequenceWordOnly",
                  10,
                  0,
                  {{1, 0x0006}},
                  "",
                  "1:Derr-pkt 0h, last wd sent: 109h, rcvd: 109h <stamp> \n"
                  "    word 1hex, sent: 5 hex, rcvd 6 hex\n",
                  1,
                  ""},
        CheckCase{"SizeZeroComparesSequenceOnly", 0, 0, {{2, 0xFFFF}}, "", "", 0, ""},
        CheckCase{"SizeZeroSequenceWord",
                  0,
                  0,
                  {{1, 0x8000}},
                  "",
                  "1:Derr-pkt 0h, last wd sent: 5h, rcvd: 8000h <stamp> \n"
                  "    word 1hex, sent: 5 hex, rcvd 8000 hex\n",
                  1,
                  ""},
        // The last words come from the packet's end, wherever the first difference is.
        CheckCase{"LastWordsFromThePacketsEnd",
                  4,
                  0,
                  {{3, 0xBEEF}, {5, 0x0000}},
                  "",
                  "1:Derr-pkt 0h, last wd sent: 103h, rcvd: 0h <stamp> \n"
                  "    word 3hex, sent: 101 hex, rcvd BEEF hex\n"
                  "    word 5hex, sent: 103 hex, rcvd 0 hex\n",
                  1,
                  ""},
        CheckCase{"EveryWordDiffers",
                  3,
                  0,
                  {{1, 0xFFFA}, {2, 0xFEFF}, {3, 0xFEFE}, {4, 0xFEFD}},
                  "",
                  "1:Derr-pkt 0h, last wd sent: 102h, rcvd: FEFDh <stamp> \n"
                  "    word 1hex, sent: 5 hex, rcvd FFFA hex\n"
                  "    word 2hex, sent: 100 hex, rcvd FEFF hex\n"
                  "    word 3hex, sent: 101 hex, rcvd FEFE hex\n"
                  "    word 4hex, sent: 102 hex, rcvd FEFD hex\n",
                  1,
                  ""},
        CheckCase{"LargestPacketLastWord",
                  1021,
                  0,
                  {{1022, 0x0000}},
                  "",
                  "1:Derr-pkt 0h, last wd sent: 4FCh, rcvd: 0h <stamp> \n"
                  "    word 3FEhex, sent: 4FC hex, rcvd 0 hex\n",
                  1,
                  ""},
        CheckCase{"SeventeenthPacketIsNumber10",
                  10,
                  16,
                  {{1, 0x0006}},
                  "",
                  "1:Derr-pkt 10h, last wd sent: 109h, rcvd: 109h <stamp> \n"
                  "    word 1hex, sent: 5 hex, rcvd 6 hex\n",
                  1,
                  ""},
        CheckCase{"PacketNumberIn32BitHex",
                  10,
                  0xABCDE,
                  {{1, 0x0006}},
                  "",
                  "1:Derr-pkt ABCDEh, last wd sent: 109h, rcvd: 109h <stamp> \n"
                  "    word 1hex, sent: 5 hex, rcvd 6 hex\n",
                  1,
                  ""},
        // A key already waiting stops the listing after the first listed word and is
        // used up; only that one key.
        CheckCase{"KeyStopsAfterFirstListedWord",
                  3,
                  0,
                  {{1, 0xFFFA}, {2, 0xFEFF}, {3, 0xFEFE}, {4, 0xFEFD}},
                  "x",
                  "1:Derr-pkt 0h, last wd sent: 102h, rcvd: FEFDh <stamp> \n"
                  "    word 1hex, sent: 5 hex, rcvd FFFA hex\n",
                  1,
                  ""},
        CheckCase{"KeyStopsAfterALaterFirstDifference",
                  4,
                  0,
                  {{3, 0xBEEF}, {5, 0x0000}},
                  "xs",
                  "1:Derr-pkt 0h, last wd sent: 103h, rcvd: 0h <stamp> \n"
                  "    word 3hex, sent: 101 hex, rcvd BEEF hex\n",
                  1,
                  "s"},
        CheckCase{"KeyLeftWhenNothingDiffers", 10, 0, {{0, 0x2A2A}}, "x", "", 0, "x"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// The board inverts the lowest bit of the last byte received, the high byte of the
// last data word: the exchange succeeds and the check finds that one word.
TEST(DataCheckOnBoard, CorruptedLastByte)
{
    harnessreset("corrupt=1");
    ASSERT_EQ(setmode(0), 0);
    testparams.dstnode = 0x2A;
    uint16_t n = 4, state = 0, pattern = 0x1234;
    mkpkt(txbuf, n, 0, state, pattern, 2);
    ASSERT_EQ(xchgpkt(txbuf, rxbuf, n), 1);
    cmpdata(txbuf, rxbuf, n);
    EXPECT_EQ(output(), crlf("1:Derr-pkt 0h, last wd sent: 1237h, rcvd: 1337h DEC 31, 1987  "
                             "23:05:09.07 \n"
                             "    word 5hex, sent: 1237 hex, rcvd 1337 hex\n"));
    EXPECT_EQ(errcounts.dataerrs, 1);
}

} // namespace
