#pragma once
// The pointer ids that code presses with, written once. People's fingers and the mouse stay below
// kFirstOwnPointer, so anything from there on is ours and no person's touch is ever mistaken for it.
#include "engine/core/input.h"

namespace game::app::pointers {

inline constexpr int kFirstOwnPointer = engine::kFirstCodePointer;
inline constexpr int kBotBase = kFirstOwnPointer;  // + slot 0-3: a bot's finger on its stick
inline constexpr int kSeatBase = 9100;             // + slot 0-3: a seat's finger (token drags, its stick)
inline constexpr int kTapBase = 9200;              // + n: taps on buttons
inline constexpr int kTapCount = 50;               // taps cycle through this many ids

static_assert(kBotBase >= kFirstOwnPointer && kBotBase + 4 <= kSeatBase && kSeatBase + 4 <= kTapBase);

}  // namespace game::app::pointers
