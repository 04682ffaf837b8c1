// Test 1: finds the node address of this station by sending a packet in digital
// loopback and reading the source byte of the packet that comes back.
#pragma once

// Gives 0 when found (now the default destination node), 1 when not.
int findnode();
