#pragma once
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/devices/device.h"
#include "app/devices/seat_fingers.h"

namespace engine {
class Engine;
}  // namespace engine

namespace game {
class SelectionPlayer;
}  // namespace game

namespace game::app {

struct SceneParts;

// Who sits at each circle, and what the screen up now lets them do (its mode). Pads and key sets ask
// it for a seat; the computers' seats come from the stored levels and --bots. Each seat plays through
// its own finger (SeatFingers).
class Seating {
public:
    // What the seats do in the scene up now.
    enum class Mode {
        Menus,    // a front-end screen other than the selection screen: nobody sits down or plays
        Joining,  // the selection screen: circles are taken, changed and left
        Playing,  // a match: each seat's finger is on its corner's stick
    };

    struct Seat {
        Who who = Who::Touch;
        int pad = -1;         // Pad: its id, -1 while it is away
        int keys = -1;        // Keys: which key set
        int level = 0;        // Computer: 1 easy, 2 normal, 3 hard; 0 for --bots
        std::string padName;  // Pad
    };

    struct SlotState {
        int pad = -1;
        bool padAway = false;     // seated by a pad that disconnected
        bool lossPaused = false;  // and the match was paused for it once
        std::string padName;
        int keys = -1;
        int lastSkin = 0;           // a person's circle: the token it holds or held last in this run
        bool computerSeat = false;  // the circle was a computer's at the last look
        // A device sits here, or sat and its pad is away.
        bool device() const { return pad >= 0 || padAway || keys >= 0; }
    };

    // `botSlots`: slots 1-4 that --bots plays.
    explicit Seating(std::vector<int> botSlots);

    Mode mode() const { return mode_; }
    // Every frame: the mode of what is up now (the selection screen comes and goes within a scene).
    Mode Look(const SceneParts& parts);
    // A scene came: every finger of the old one is gone with it.
    void NewScene(engine::Engine& e, const SceneParts& parts);
    const std::vector<int>& botSlots() const { return botSlots_; }

    SlotState& slot(int k) { return slots_[static_cast<size_t>(k)]; }
    const SlotState& slot(int k) const { return slots_[static_cast<size_t>(k)]; }
    // Slot 0-3 as things stand (the remembered computer choice included).
    Seat seat(engine::Engine& e, int slot) const;
    nlohmann::json Describe(engine::Engine& e) const;

    int SlotOfPad(int id) const;
    int SlotOfKeys(int set) const;
    // A device's slot: pads by id, key set n as KeysDevice(n); -1 while it sits nowhere.
    int SlotOfDevice(int device) const;
    static int KeysDevice(int set) { return -1 - set; }
    static int Level(engine::Engine& e, int slot);
    bool Computer(engine::Engine& e, int slot) const;
    // No device sits there and no person's token is on it or was last: any device may set it.
    bool NobodysCircle(engine::Engine& e, SelectionPlayer* board, int slot) const;
    // A token of another person's circle, which automatic picks leave alone.
    bool Reserved(engine::Engine& e, int forSlot, int numero) const;

    // On the selection screen, before any device: the last match's skins back, and the circles that
    // turned into computers or back.
    void BeginJoining(engine::Engine& e, SelectionPlayer& board);
    // A pad (`pad`) or a key set (`keys`) takes the `preferred` circle if it is free, else the first
    // free one.
    void TakeSeat(engine::Engine& e, SelectionPlayer& board, int pad, int keys, int preferred);
    void ChangeToken(engine::Engine& e, SelectionPlayer& board, int slot, int step);
    void Leave(int slot);

    // Each seat's finger: its token drags, its stick.
    SeatFingers& fingers() { return fingers_; }
    const SeatFingers& fingers() const { return fingers_; }

private:
    bool FreeCircle(engine::Engine& e, SelectionPlayer& board, int slot) const;
    void Restore(engine::Engine& e, SelectionPlayer& board);

    std::vector<int> botSlots_;
    std::array<SlotState, 4> slots_;
    SeatFingers fingers_;
    Mode mode_ = Mode::Menus;
    bool selectionShown_ = false;  // the selection screen has been up in this run
    bool restorePending_ = false;  // and this front end should get the last match's skins back
};

}  // namespace game::app
