// The named-bit printer: the value in its table's base with lower-case digits, then
// the names of the set bits in table order; and the two register tables as bytes.
#include "report/printb.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds printb values and bit tables and compares the captured text, then pins down the two
// register tables byte by byte. A table is a string whose first byte is the number base; after it,
// each name follows a byte giving its bit number, counted from 1 for the lowest bit.
struct BitsCase {
    const char* name;
    uint16_t value;
    const char* table;
    const char* shown;
};

class NamedBits : public ::testing::TestWithParam<BitsCase> {
  protected:
    void SetUp() override { harnessreset(); }
};

TEST_P(NamedBits, PrintsValueAndNames)
{
    printb(GetParam().value, GetParam().table);
    EXPECT_EQ(output(), GetParam().shown);
}

// Tables of other shapes: octal and decimal bases, bit 16, names out of bit order.
const char OCTAL[] = "\x08\x01LOW\x03THREE";
// Bit 16 is 8000h, so 8001h prints as 32769 with both names.
const char DECIMAL[] = "\x0A\x10TOP\x01LOW";
// The literal is split because a hex escape takes every hex digit that follows: \x01A would be the
// single character 1Ah.
const char LOWFIRST[] = "\x10\x01"
                        "A\x02"
                        "B";

// 8Ah has bits 8, 4 and 2 set, hence RINT, RBADF and MODE1. Decimal 9 is 11 in octal, with bits 1
// and 4 set; OCTAL has no name for bit 4, so only LOW appears.
INSTANTIATE_TEST_SUITE_P(
    Values, NamedBits,
    ::testing::Values(
        BitsCase{"Rcsr8A", 0x8A, rcsrbits, "8ahex - <RINT,RBADF,MODE1>"},
        BitsCase{"Tcsr81", 0x81, tcsrbits, "81hex - <TINT,ORIGR>"},
        BitsCase{"Rcsr40", 0x40, rcsrbits, "40hex - <RINTEN>"},
        BitsCase{"RcsrZero", 0x00, rcsrbits, "0hex"}, BitsCase{"TcsrZero", 0x00, tcsrbits, "0hex"},
        BitsCase{"TcsrAll", 0xFF, tcsrbits,
                 "ffhex - <TINT,TINTEN,RNOK,INITR,TMO,TBADF,REFUSE,ORIGR>"},
        BitsCase{"RcsrAll", 0xFF, rcsrbits,
                 "ffhex - <RINT,RINTEN,OVR,PERR,RBADF,MODE2,MODE1,COPYR>"},
        BitsCase{"RcsrCopyrOnly", 0x01, rcsrbits, "1hex - <COPYR>"},
        BitsCase{"TcsrLowerCaseDigits", 0x2C, tcsrbits, "2chex - <RNOK,TMO,TBADF>"},
        // Set bits outside the table: the dash, but no brackets.
        BitsCase{"RcsrBitsAboveTable", 0x0100, rcsrbits, "100hex - "},
        BitsCase{"TcsrWordValue", 0xABCD, tcsrbits, "abcdhex - <TINT,TINTEN,TMO,TBADF,ORIGR>"},
        BitsCase{"Octal", 9, OCTAL, "11octal - <LOW>"}, BitsCase{"OctalZero", 0, OCTAL, "0octal"},
        BitsCase{"OctalBothBits", 5, OCTAL, "5octal - <LOW,THREE>"},
        BitsCase{"DecimalHasNoBaseWord", 0x8001, DECIMAL, "32769 - <TOP,LOW>"},
        BitsCase{"TableOrderNotBitOrder", 3, LOWFIRST, "3hex - <A,B>"}),
    [](const ::testing::TestParamInfo<BitsCase>& info) { return info.param.name; });

TEST(NamedBitsBase, IllegalBaseSaysSoAndGoesOn)
{
    harnessreset();
    printb(1, "\x02\x01ONE");
    const std::string& out = output();
    EXPECT_NE(out.find("Error: printb - Illegal base"), std::string::npos) << out;
    const std::string names = " - <ONE>";
    // Without this check a shorter output would make the subtraction below wrap around and substr
    // throw.
    ASSERT_GE(out.size(), names.size());
    EXPECT_EQ(out.substr(out.size() - names.size()), names);
}

TEST(NamedBitsTables, BytesAsTheBoardNamesThem)
{
    // COPYR stands in its own literal because its C would otherwise be read as part of the escape
    // before it.
    EXPECT_EQ(std::string(rcsrbits), "\x10\x08RINT\x07RINTEN\x06OVR\x05PERR\x04RBADF\x03MODE2"
                                     "\x02MODE1\x01"
                                     "COPYR");
    EXPECT_EQ(std::string(tcsrbits), "\x10\x08TINT\x07TINTEN\x06RNOK\x05INITR\x04TMO\x03TBADF"
                                     "\x02REFUSE\x01ORIGR");
}

} // namespace
