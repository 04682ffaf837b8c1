/*
 * Translates between plain byte counts and the board's split count registers; the caller passes
 * the base port, while adpidle uses the shared csrbase and mode bits.
 */
#include "adapter/adapter.h"

#include "frontend/testparams.h"
#include "platform/ports.h"

uint16_t csrbase = CSRSTD;

void setrbcr(uint16_t base, uint16_t n)
{
    wrport(base + RBCRLO, n & 0xFF);
    wrport(base + RBCRHI, (n >> 8) & 0x0F);
}

uint16_t getrbcr(uint16_t base)
{
    uint16_t high = rdport(base + RBCRHI) & 0x0F;
    uint16_t low = rdport(base + RBCRLO);
    return static_cast<uint16_t>(high << 8 | low);
}

void settbcr(uint16_t base, uint16_t n)
{
    // For n = 24 this is 7E8h: E8h goes to the low port, 07h to the high one.
    uint16_t v = static_cast<uint16_t>(2048 - n);
    wrport(base + TBCRLO, v & 0xFF);
    wrport(base + TBCRHI, (v >> 8) & 0x07);
}

int16_t gettbcr(uint16_t base)
{
    uint16_t high = rdport(base + TBCRHI) & 0x0F;
    uint16_t low = rdport(base + TBCRLO);
    // The result must be signed: a register value of 801h gives 2048 - 2049 = -1.
    return static_cast<int16_t>(2048 - (high << 8 | low));
}

uint16_t tbcrvalue(uint16_t base)
{
    uint16_t high = rdport(base + TBCRHI);
    uint16_t low = rdport(base + TBCRLO);
    return static_cast<uint16_t>((high << 8 | low) & 0xFFF);
}

void adpidle()
{
    wrport(csrbase + RCSR, testparams.modebits | OVR);
    wrport(csrbase + TCSR, RNOK);
}
