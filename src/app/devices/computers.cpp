/*
 * Plays the seats given to computers, on the selection screen and in a match. NewScene drops the
 * last scene's bots and, when the scene has a referee, builds new ones, which EndFrame runs each
 * frame. Join needs no bots: it counts frames per circle and asks the seat's finger for a token.
 */
#include "app/devices/computers.h"

#include <algorithm>
#include <vector>

#include "app/bots.h"
#include "app/devices/scene_parts.h"
#include "app/devices/seating.h"
#include "app/devices/touch.h"
#include "scripts/frontend/selection_player.h"

namespace game::app {

Computers::Computers(const Touch& touch, uint32_t seed) : touch_(touch), seed_(seed) {}

// Defined here because deleting `bots_` needs the full Bots type, which the header only declares.
Computers::~Computers() = default;

void Computers::NewScene(DeviceContext& c) {
    emptyFrames_ = {};
    bots_.reset();
    if (!c.parts.referee) return;
    const std::vector<int>& botSlots = c.seating.botSlots();
    std::vector<int> slots, levels;
    // Seats count from 0 here but from 1 in both slot lists; one already in `botSlots` gets no
    // second bot.
    for (int k = 0; k < 4; ++k)
        if (Seating::Level(c.e, k) > 0 &&
            std::find(botSlots.begin(), botSlots.end(), k + 1) == botSlots.end()) {
            slots.push_back(k + 1);
            levels.push_back(Seating::Level(c.e, k));
        }
    // Each match its own draws, so play-again is not the same match again.
    ++matches_;
    if (!slots.empty())
        bots_ = std::make_unique<Bots>(slots, seed_ * 2654435761u + matches_ * 40503u, false, levels);
}

void Computers::Join(DeviceContext& c) {
    SelectionPlayer& board = *c.parts.board;
    SeatFingers& fingers = c.seating.fingers();
    for (int k = 0; k < 4; ++k) {
        int& waited = emptyFrames_[static_cast<size_t>(k)];
        // Any of these restarts the wait, so a token is asked for after 20 free frames in a row.
        if (!c.seating.Computer(c.e, k) || board.numskin(k) != 0.0f || !fingers.idle(k) || touch_.anyDown()) {
            waited = 0;
            continue;
        }
        if (++waited >= kPatience) {
            waited = 0;
            fingers.WantToken(k);
        }
    }
}

void Computers::EndFrame(DeviceContext& c) {
    if (bots_) bots_->BeforeFrame(c.e);
}

}  // namespace game::app
