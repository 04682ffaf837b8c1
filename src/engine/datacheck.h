// The received data check: the received packet against the packet sent, word by
// word from the sequence word to the last data word (the address word is not
// compared). A packet with a difference is reported once, then each differing
// word is listed until the end of the packet or until a key is pressed.
#pragma once
#include "engine/packet.h"

void cmpdata(const PacketBuffer& tx, const PacketBuffer& rx, uint16_t size);
