#pragma once

// A step counter of a read or write: -1 just after a start, 0..8 while running, 8 when idle.
inline constexpr int kIdleStep = 8;
inline constexpr int kStartedStep = -1;
inline constexpr int kParameterStep = 8;  // the ninth and last command of either sequence
