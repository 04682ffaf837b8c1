// The heap is not touched per packet: every form of operator new and delete is replaced
// by a counting one in this binary, and a run of random sizes and random data until
// stopped must leave the counts as they were at its first key poll.
#include "frontend/dotest.h"
#include "platform/console.h"
#include "platform/input.h"
#include "report/counts.h"
#include "sim/simboard.h"
#include "support/harness.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <new>

namespace {

std::atomic<uint64_t> allocations{0};
std::atomic<uint64_t> releases{0};

void* take(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size != 0 ? size : 1);
}

void* takealigned(std::size_t size, std::align_val_t alignment)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(alignment);
    std::size_t rounded = (size + a - 1) / a * a; // aligned_alloc wants a multiple
    return std::aligned_alloc(a, rounded != 0 ? rounded : a);
}

void give(void* p) noexcept
{
    if (p == nullptr) return;
    releases.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}

void* orthrow(void* p)
{
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

} // namespace

void* operator new(std::size_t size)
{
    return orthrow(take(size));
}

void* operator new[](std::size_t size)
{
    return orthrow(take(size));
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return take(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return take(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return orthrow(takealigned(size, alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return orthrow(takealigned(size, alignment));
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return takealigned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return takealigned(size, alignment);
}

void operator delete(void* p) noexcept
{
    give(p);
}

void operator delete[](void* p) noexcept
{
    give(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    give(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    give(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    give(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    give(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    give(p);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
    give(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    give(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    give(p);
}

void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    give(p);
}

void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    give(p);
}

namespace {

constexpr uint32_t PACKETS = 100000; // more than a 16-bit count could run

// The operator's side of the run: no key until the key poll after the last packet,
// then 'x' and the answer 1 at the restart prompt, which returns from the test.
struct Operator {
    uint32_t polls = 0;
    uint64_t firstnew = 0, firstdelete = 0; // the counts at the first key poll
    uint64_t lastnew = 0, lastdelete = 0;   // and at the last
    int32_t sent = 0;                       // packets sent at the last key poll
    const char* script = "";
};

Operator op;

ssize_t operatorread(int, void* buffer, size_t size)
{
    size_t n = std::strlen(op.script);
    if (n > size) n = size;
    std::memcpy(buffer, op.script, n);
    op.script += n;
    return static_cast<ssize_t>(n);
}

int operatorpoll(pollfd* fds, nfds_t, int)
{
    ++op.polls;
    if (op.polls == 1) {
        op.firstnew = allocations.load();
        op.firstdelete = releases.load();
    }
    if (op.polls == PACKETS) {
        op.lastnew = allocations.load();
        op.lastdelete = releases.load();
        op.sent = errcounts.pktsent;
        op.script = "x1\n";
    }
    bool waiting = *op.script != '\0';
    fds[0].revents = waiting ? POLLIN : 0;
    return waiting ? 1 : 0;
}

int operatorwait(pollfd* fds, nfds_t, const timespec*, const sigset_t*)
{
    fds[0].revents = POLLIN; // at the end of the script a read gives 0: the input has ended
    return 1;
}

// A sink of fixed size: the bytes are counted and dropped.
uint64_t outbytes = 0;

int dropoutput(const char*, size_t size)
{
    outbytes += size;
    return 0;
}

void droperror(const char*) {}

TEST(PacketHeap, NoAllocationDuringARun)
{
    // The counters must see the heap at all, or the run below proves nothing.
    uint64_t before = allocations.load();
    void* volatile probe = ::operator new(24);
    ::operator delete(probe);
    ASSERT_EQ(allocations.load(), before + 1);

    harnessreset();
    setoutputsink(dropoutput, false);
    seterrorsink(droperror);
    inputreset();
    inputsys = InputSys{operatorread, operatorpoll, operatorwait, false};
    op = Operator{};

    // Test 21: digital loopback, random sizes, random data with refills, until stopped.
    int status = runpart([] { dotest(21); });
    EXPECT_EQ(status, -1) << "the run did not return at the restart prompt";
    ASSERT_EQ(op.polls, PACKETS);
    EXPECT_EQ(op.sent, static_cast<int32_t>(PACKETS));
    EXPECT_EQ(simboard.now.k, PACKETS) << "the packets did not all reach the board";
    EXPECT_GT(outbytes, 0u);
    EXPECT_EQ(op.lastnew, op.firstnew) << "operator new called during the run";
    EXPECT_EQ(op.lastdelete, op.firstdelete) << "operator delete called during the run";
}

} // namespace
