// The port device backend against a regular file standing in for /dev/port: one
// byte at the offset of the port per access, FFh past the end, the refusal of
// ports outside 300h to 37Fh, and the ZM38_PORTS messages.
#include "frontend/dotest.h"
#include "platform/console.h"
#include "platform/portfile.h"
#include "platform/ports.h"
#include "support/harness.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Checks the port backend that portsetup picks, reading results back from disk instead of trusting
// the backend's own answers. The device tests fill a temporary file with a known byte per offset,
// point the global portbackend at it through use, drive rdport, wrport, blkin and blkout, and
// compare the file with what it held before. Accesses meant to end the program go through runpart,
// which turns that end into a return value. Because portbackend is shared by the whole process,
// both fixtures put simbackend back after each test.
uint8_t pattern(size_t offset)
{
    // Since 7 is odd, any 256 consecutive offsets get distinct bytes, so a read that is off by one
    // shows up: 300h gives 35h, 301h gives 3Ch, 305h gives 58h.
    return static_cast<uint8_t>(offset * 7 + 0x35);
}

std::string tempdir()
{
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; otherwise the files would land in the root directory.
    return dir != nullptr && dir[0] != '\0' ? dir : "/tmp";
}

class PortDevice : public ::testing::Test {
  protected:
    void SetUp() override
    {
        harnessreset();
        // 380h bytes make 37Fh, the highest port accepted, the last byte of the file.
        path = create(0x380);
    }
    void TearDown() override
    {
        // Runs even after a fatal assertion in the test body, so neither the file backend nor the
        // temporary files outlive the test.
        portbackend = simbackend;
        for (const std::string& p : made) unlink(p.c_str());
    }

    // A file of size bytes, byte i holding pattern(i).
    std::string create(size_t size)
    {
        std::string name = tempdir() + "/zm38-portsXXXXXX";
        // mkstemp overwrites the six X characters in place, so it needs a writable, terminated
        // copy of the name.
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        int fd = mkstemp(buffer.data());
        EXPECT_GE(fd, 0) << std::strerror(errno);
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = pattern(i);
        EXPECT_EQ(write(fd, bytes.data(), size), static_cast<ssize_t>(size));
        close(fd);
        made.push_back(buffer.data());
        return buffer.data();
    }

    std::vector<uint8_t> contents(const std::string& p) const
    {
        // Larger than any file made here, so a stray write that lengthened the file would show in
        // the size of the result. A failed read gives an empty vector.
        std::vector<uint8_t> bytes(0x1000);
        int fd = open(p.c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        ssize_t n = read(fd, bytes.data(), bytes.size());
        close(fd);
        bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return bytes;
    }

    // A failed ASSERT leaves only this helper, not the test that called it.
    void use(const std::string& p)
    {
        char message[512] = "";
        ASSERT_EQ(portsetup(p.c_str(), message, sizeof message), 0) << message;
        ASSERT_EQ(portbackend.in, filebackend.in);
    }

    std::string path;
    // Only files from create are listed, so a path given straight to use, such as /dev/full, is
    // not unlinked.
    std::vector<std::string> made;
};

TEST_F(PortDevice, ReadsTheByteAtThePortsOffset)
{
    use(path);
    for (uint16_t port : {0x300, 0x301, 0x306, 0x345, 0x378, 0x37F})
        EXPECT_EQ(rdport(port), pattern(port)) << std::hex << port;
    EXPECT_EQ(contents(path).size(), 0x380u);
}

TEST_F(PortDevice, WritesTheByteAtThePortsOffsetAndNothingElse)
{
    use(path);
    std::vector<uint8_t> want = contents(path);
    wrport(0x306, 0x1AB); // the low 8 bits
    // Offset 307h must keep its 66h; a 16-bit write of 1ABh would have put 01h there.
    want[0x306] = 0xAB;
    wrport(0x37F, 0x00);
    want[0x37F] = 0x00;
    wrport(0x300, 0x11);
    want[0x300] = 0x11;
    EXPECT_EQ(contents(path), want);
    EXPECT_EQ(rdport(0x306), 0xAB);
}

TEST_F(PortDevice, BlocksGoToOnePort)
{
    use(path);
    std::vector<uint8_t> want = contents(path);
    const uint8_t out[] = {0x01, 0x02, 0x03, 0xC4};
    // All four bytes go to offset 305h in turn, so 306h to 308h keep their pattern. The return
    // value is the number of bytes moved.
    EXPECT_EQ(blkout(0x305, out, 4), 4);
    want[0x305] = 0xC4; // the last byte written stays
    EXPECT_EQ(contents(path), want);

    uint8_t in[5] = {};
    EXPECT_EQ(blkin(0x301, in, 5), 5);
    // Each of the five reads must give 3Ch; a backend that let the file position advance would
    // give 3Ch, 43h, 4Ah and so on.
    for (uint8_t v : in) EXPECT_EQ(v, pattern(0x301));
}

TEST_F(PortDevice, ReadPastTheEndGivesFF)
{
    // The last byte sits at 307h, which makes 308h the first port that is within the allowed range
    // but past the end of the file.
    std::string shortfile = create(0x308);
    use(shortfile);
    EXPECT_EQ(rdport(0x307), pattern(0x307));
    EXPECT_EQ(rdport(0x308), 0xFF);
    EXPECT_EQ(rdport(0x37F), 0xFF);
    uint8_t in[3] = {};
    blkin(0x320, in, 3);
    for (uint8_t v : in) EXPECT_EQ(v, 0xFF);
}

// An access outside the board's sixteen blocks ends the program before touching
// the file.
struct RefusedCase {
    const char* name;
    std::function<void()> access;
    const char* message;
};

class PortDeviceRefuses : public PortDevice, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(PortDeviceRefuses, EndsWithTheMessageAndTouchesNothing)
{
    use(path);
    std::vector<uint8_t> before = contents(path);
    // runpart gives 1 when the access ends the program and -1 when the function returns normally,
    // as the register test below shows.
    EXPECT_EQ(runpart(GetParam().access), 1);
    EXPECT_EQ(errors(), std::string(GetParam().message) + "\n");
    EXPECT_EQ(output(), "");
    EXPECT_EQ(contents(path), before);
}

// At namespace scope, so the lambdas in the table can use it without a capture.
uint8_t sink[8];

// 2FFh and 380h are the nearest refused neighbours of the range. A four-byte block at 2FDh is
// refused by its one port number; it does not count up into 300h. The message prints the port in
// upper-case hex without leading zeros, so port 0 appears as 0h.
INSTANTIATE_TEST_SUITE_P(
    Ports, PortDeviceRefuses,
    ::testing::Values(RefusedCase{"ReadBelow", [] { rdport(0x2F8); },
                                  "zm38: ZM38_PORTS: port 2F8h is outside 300h to 37Fh"},
                      RefusedCase{"ReadJustBelow", [] { rdport(0x2FF); },
                                  "zm38: ZM38_PORTS: port 2FFh is outside 300h to 37Fh"},
                      RefusedCase{"WriteJustAbove", [] { wrport(0x380, 0x55); },
                                  "zm38: ZM38_PORTS: port 380h is outside 300h to 37Fh"},
                      RefusedCase{"WriteZero", [] { wrport(0x0, 0x55); },
                                  "zm38: ZM38_PORTS: port 0h is outside 300h to 37Fh"},
                      RefusedCase{"ReadTop", [] { rdport(0xFFFF); },
                                  "zm38: ZM38_PORTS: port FFFFh is outside 300h to 37Fh"},
                      RefusedCase{"BlockIn", [] { blkin(0x3F8, sink, 4); },
                                  "zm38: ZM38_PORTS: port 3F8h is outside 300h to 37Fh"},
                      RefusedCase{"BlockOut", [] { blkout(0x2FD, sink, 4); },
                                  "zm38: ZM38_PORTS: port 2FDh is outside 300h to 37Fh"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(PortDevice, RefusalStillFlushesWhatWasPrinted)
{
    use(path);
    conprintf("before\n");
    // The refusal must not lose text printed earlier. Console output turns \n into \r\n, while the
    // error text keeps a bare \n.
    EXPECT_EQ(runpart([] { wrport(0x2F8, 1); }), 1);
    EXPECT_EQ(output(), "before\r\n");
    EXPECT_EQ(errors(), "zm38: ZM38_PORTS: port 2F8h is outside 300h to 37Fh\n");
}

TEST_F(PortDevice, WriteErrorEndsWithTheSystemsReason)
{
    // On Linux this device opens normally and fails each write with ENOSPC, so the error comes
    // from wrport and not from portsetup.
    if (access("/dev/full", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    use("/dev/full");
    EXPECT_EQ(runpart([] { wrport(0x300, 1); }), 1);
    EXPECT_EQ(errors(),
              std::string("zm38: ZM38_PORTS: /dev/full: ") + std::strerror(ENOSPC) + "\n");
}

// The register test runs on the file as on a board whose counts never move.
TEST_F(PortDevice, RegisterTestOnAFile)
{
    use(path);
    // Starts at 1 so that the 0 checked below can only come from dotest returning.
    int16_t result = 1;
    EXPECT_EQ(runpart([&] { result = dotest(4); }), -1);
    EXPECT_EQ(result, 0);
    // The walking ones pass because a file keeps whatever is written to it. The increment checks
    // fail with 27 and 28 because nothing in a file makes the count bytes change when data is
    // moved.
    EXPECT_EQ(output(), crlf("\nRegister bits test: tests that each bit of\n"
                             "byte count registers can be set and cleared\n"
                             "and that the byte count registers increment properly\n\n"
                             "Walking ones test:  No error in registers\n"
                             "Byte count increment test:\n"
                             "       Checking Recieve byte count registers...\n"
                             "27: Error while incrementing recieve byte count\n"
                             "       Checking Transmit byte count registers...\n"
                             "28: Error while incrementing transmit byte count\n"));
    std::vector<uint8_t> bytes = contents(path);
    EXPECT_EQ(bytes[0x300], pattern(0x300)); // RCSR and TCSR untouched
    EXPECT_EQ(bytes[0x304], pattern(0x304));
    // The file held 58h here at the start, so 00h proves that the write took place.
    EXPECT_EQ(bytes[0x305], 0x00); // the transmit data port took its zero
}

struct SetupCase {
    // A null pointer stands for an unset variable and selects the simulator, as do the empty
    // string and "sim".
    const char* value;
    int result;
    std::string message;
};

class PortSetup : public ::testing::TestWithParam<SetupCase> {
  protected:
    void SetUp() override { harnessreset(); }
    void TearDown() override { portbackend = simbackend; }
};

TEST_P(PortSetup, ChoosesTheBackendOrSaysWhyNot)
{
    char message[512] = "";
    // Emptied first, so that finding simbackend's functions afterwards proves that portsetup
    // installed them.
    portbackend = PortBackend{};
    EXPECT_EQ(portsetup(GetParam().value, message, sizeof message), GetParam().result);
    EXPECT_EQ(std::string(message), GetParam().message);
    if (GetParam().result == 0) {
        EXPECT_EQ(portbackend.in, simbackend.in);
        EXPECT_EQ(portbackend.outblock, simbackend.outblock);
    }
}

// The word must match exactly, including case and trailing blanks, and a path must start with a
// slash, so "./port" is refused. The last two values pass that check and fail on opening, so they
// carry the system's own reason. These messages have no line end.
INSTANTIATE_TEST_SUITE_P(
    Values, PortSetup,
    ::testing::Values(
        SetupCase{nullptr, 0, ""}, SetupCase{"", 0, ""}, SetupCase{"sim", 0, ""},
        SetupCase{"port", 1, "zm38: ZM38_PORTS: port: not 'sim' and not a path"},
        SetupCase{"SIM", 1, "zm38: ZM38_PORTS: SIM: not 'sim' and not a path"},
        SetupCase{"sim ", 1, "zm38: ZM38_PORTS: sim : not 'sim' and not a path"},
        SetupCase{"dev/port", 1, "zm38: ZM38_PORTS: dev/port: not 'sim' and not a path"},
        SetupCase{"./port", 1, "zm38: ZM38_PORTS: ./port: not 'sim' and not a path"},
        SetupCase{"/nonexistent-zm38/port", 1,
                  std::string("zm38: ZM38_PORTS: /nonexistent-zm38/port: ") +
                      std::strerror(ENOENT)},
        SetupCase{"/", 1, std::string("zm38: ZM38_PORTS: /: ") + std::strerror(EISDIR)}));

} // namespace
