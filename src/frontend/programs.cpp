#include "frontend/programs.h"

#include "dialogs/getnum.h"
#include "dialogs/mode.h"
#include "engine/random.h"
#include "engine/runloop.h"
#include "frontend/dotest.h"
#include "frontend/testparams.h"
#include "platform/console.h"
#include "report/status.h"

namespace {

constexpr int16_t MODERUN = 1000; // packets of each run in the loops over the modes
constexpr int16_t STEPRUN = 100;  // packets of each run of test 93
constexpr int PASSES = 5;         // passes of test 93, each normal then analog
constexpr int PAUSESTEPS = 2001;  // the empty steps of test 94's pause

void standard()
{
    testparams.dstnode = testparams.defnode;
    testparams.sizexf = 2;
    testparams.patxf = 3;
}

void randprep(int16_t refill)
{
    randreset();
    randfill(timeseed());
    randtable.refill = refill;
}

void modeloop()
{
    for (int16_t mode = 0; mode <= 2; ++mode) {
        testparams.mode = static_cast<uint8_t>(mode);
        setmode(mode);
        runtest(MODERUN, 0);
        prstat();
        conprintf("\a");
    }
}

// Tests 10 to 12 and 20 to 22 (30 to 32 alike): one mode, standard settings.
void onemode(int16_t mode, int16_t refill, int16_t count)
{
    testparams.mode = static_cast<uint8_t>(mode);
    standard();
    randprep(refill);
    setmode(mode);
    runtest(count, 0);
}

// Tests 91 and 92: 1021 words with one bit rotating from word to word.
void rotating(uint16_t pattern)
{
    TestParams& p = testparams;
    p.dstnode = p.defnode;
    p.datawords = 1021;
    p.sizestate = 0;
    p.sizexf = 0;
    p.patxf = 1;
    p.pattern = p.initpat = pattern;
    askmode(p.mode); // runs in the mode set before when the answer is illegal
    runtest(-1, 0);
}

void shortpackets()
{
    static const uint16_t contents[4] = {0xFFFF, 0x0000, 0xF0F0, 0xAAAA};
    TestParams& p = testparams;
    conprintf("Short packet test...\n");
    p.datawords = 2;
    p.sizestate = 0;
    p.dstnode = p.defnode;
    p.sizexf = 0;
    conprintf("Select packet contents: (0=FFFF, 1=0000, 2=F0F0, 3=AAAA) ");
    int16_t answer = getnum();
    if (answer < 0 || answer > 3) return;
    p.pattern = contents[answer];
    p.patxf = 0;
    p.initpat = p.pattern;
    if (askmode(p.mode) != 0) return;
    runtest(-1, 0);
}

volatile int pausestep; // volatile: the compiler keeps every empty step

void pause()
{
    for (int i = 0; i < PAUSESTEPS; ++i) pausestep = i;
}

} // namespace

int16_t pkttest(int16_t number)
{
    switch (number) {
    case 0: runtest(-1, 1); break;
    case 10:
    case 11:
    case 12: onemode(static_cast<int16_t>(number - 10), 0, testparams.loopcnt); break;
    case 13:
        standard();
        randprep(0);
        modeloop();
        break;
    case 20:
    case 21:
    case 22: onemode(static_cast<int16_t>(number - 20), 1, -1); break;
    case 30:
    case 31:
    case 32: onemode(static_cast<int16_t>(number - 30), 1, -1); break;
    case 23:
        standard();
        randprep(1);
        modeloop();
        break;
    case 33:
        testparams.dstnode = 5; // a fixed node, whatever the default destination
        testparams.sizexf = 2;
        testparams.patxf = 3;
        randprep(1);
        modeloop();
        break;
    case 90: shortpackets(); break;
    case 91: rotating(0xFFFE); break;
    case 92: rotating(1); break;
    case 93:
        randprep(1);
        for (int pass = 0; pass < PASSES; ++pass) {
            testparams.mode = 0;
            setmode(0);
            dotest(94);
            testparams.mode = 2;
            setmode(2);
            dotest(94);
        }
        break;
    case 94:
        standard();
        runtest(STEPRUN, 0);
        pause();
        break;
    default: break;
    }
    return 0;
}
