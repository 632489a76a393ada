#pragma once

// Gives the test process lock folders of its own, so the lock files Qt leaves for every port it
// opens never reach the machine's. Call before any thread starts. Where the system cannot, the
// tests still run, and a line on standard error says why.
void useOwnLockFolders();
