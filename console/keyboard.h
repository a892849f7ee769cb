// Keys: the blocking read, the poll, Caps Lock and the key codes the game
// compares against. An ordinary key is its character code; an extended key
// is minus its scan code.
#pragma once

#include <string>

namespace console {

namespace key {
inline constexpr int kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27, kSpace = 32;
inline constexpr int kShiftTab = -15, kAltR = -19, kAltC = -46, kAltN = -49;
inline constexpr int kF1 = -59, kF2 = -60, kF5 = -63;
inline constexpr int kHome = -71, kUp = -72, kLeft = -75, kRight = -77, kEnd = -79, kDown = -80;
inline constexpr int kPgUp = -73, kPgDn = -81;
inline constexpr int kIns = -82, kDel = -83, kCtrlLeft = -115, kCtrlRight = -116, kCtrlEnd = -117;
}  // namespace key

// Throws away every key waiting, then waits for the next and returns its code.
int GetKey();

// Waits for a key and returns its code, keeping keys typed ahead: the oldest
// waiting key comes first (a pager's read, where every key counts).
int ReadKey();

// The waiting key as a text ("" none, one character, or "\0" and the scan
// code), taken out of the buffer; never waits except as the empty-poll rule
// holds a loop that polls without pausing.
std::string PollKey();

// Caps Lock on for good: letters entering the buffer from now on change case.
void CapsLockOn();

}  // namespace console
