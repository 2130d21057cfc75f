#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/bot_driver.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Engine;
class Input;
class Object;
class Scene;
struct Pad;
}  // namespace engine

namespace engine {
class Label;
}

namespace game {
class Buttonplayerselected;
class Joystick;
class Menu;
class PauseMenu;
class SelectionPlayer;
class WinnerPlayer;
}  // namespace game

namespace game::app {

class Bots;

enum class Who { Touch, Pad, Keys, Computer };

// Who plays each corner, and the fingers through which they play. A pad or a key set plays exactly
// as a finger would: on the selection screen its finger drags a skin token onto its circle, in a match
// it presses, drags and lifts on its corner's stick. Computers chosen on the selection screen get
// their tokens the same way and drive their sticks through the bots. The match never learns who
// plays a corner.
//
// Pads: A takes the first free circle (or the one the stick points at), left and right on the d-pad
// change the token, B leaves. In a push match holding A is the finger down, the left stick its
// deflection, releasing A lifts it there; in trail and flag matches the finger rests on the stick while
// the stick is out of its dead zone. Start pauses. A pad lost in a match pauses it until a pad comes
// back. Everywhere else the d-pad moves a focus between buttons, A presses, B goes back. Key sets do
// the same with their direction, action and back keys.
//
// Each pad and key set moves a focus frame of its own, in its circle's colour once it sits at one,
// and on the selection screen it reaches only its own circle's seat control and those of circles
// nobody holds: a device never pushes another player out.
//
// Within a run, a selection screen shown again after a match gets back the skins the match was
// played with, so nobody's corner goes to a computer. With touch alone it starts empty, as always.
class Players : public BotDriver {
public:
    // `botSlots`: slots 1-4 that --bots plays; they are left to it.
    explicit Players(std::vector<int> botSlots = {}, uint32_t seed = 1);
    ~Players() override;
    void BeforeFrame(engine::Engine& engine) override;

    struct Seat {
        Who who = Who::Touch;
        int pad = -1;         // Pad: its id, -1 while it is away
        int keys = -1;        // Keys: which key set
        int level = 0;        // Computer: 1 easy, 2 normal, 3 hard; 0 for --bots
        std::string padName;  // Pad
    };
    // Slot 0-3 as things stand (the remembered computer choice included).
    Seat seat(engine::Engine& engine, int slot) const;
    // Per slot, who plays it, for the state dump.
    nlohmann::json Describe(engine::Engine& engine) const;
    // The focus frames the pads and key sets have moved in this scene: whose, and on which button.
    nlohmann::json DescribeFocus(engine::Engine& engine) const;

    // Frames a computer's empty circle waits before it takes a token: time for a person to drop one.
    static constexpr int kComputerPatience = 20;

private:
    struct Finger {
        bool down = false;
        engine::Vec2 press, at;
    };
    // A drag of a token by a seat's finger: down and across in one frame, up in the next.
    struct Job {
        bool place = true;  // onto the circle, or off it
        int numero = 0;     // the token wanted (0: the first free one)
        int stage = 0;
    };
    struct SlotState {
        int pad = -1;
        bool padAway = false;     // seated by a pad that disconnected
        bool lossPaused = false;  // and the match was paused for it once
        std::string padName;
        int keys = -1;
        Finger finger;
        std::deque<Job> jobs;
        int emptyFrames = 0;
        int lastSkin = 0;           // a person's circle: the token it holds or held last in this run
        bool computerSeat = false;  // the circle was a computer's at the last look
    };
    // A device's focus: pads by id, key set n as -1 - n.
    struct Focus {
        engine::ObjectHandle at;
        engine::ObjectHandle mark;
        bool chosen = false;  // moved there with the d-pad, not just the first one offered
        int markSlot = -2;    // whose colours the mark wears (-1: nobody's yet)
    };
    static int KeysDevice(int set) { return -1 - set; }

    void NewScene(engine::Engine& e, engine::Scene& s);
    void TrackPads(engine::Engine& e);
    void Selection(engine::Engine& e, engine::Scene& s, Menu& menu, SelectionPlayer& board);
    void Match(engine::Engine& e, engine::Scene& s);
    void FrontEnd(engine::Engine& e, engine::Scene& s);

    int SlotOfPad(int id) const;
    int SlotOfKeys(int set) const;
    bool Computer(engine::Engine& e, int slot) const;
    bool FreeCircle(engine::Engine& e, SelectionPlayer& board, int slot) const;
    // No device sits there and no person's token is on it or was last: any device may set it.
    bool NobodysCircle(engine::Engine& e, int slot) const;
    int SlotOfDevice(int device) const;
    // Whether a device's press may reach this button (seat controls: its own and nobody's only).
    bool MayReach(engine::Engine& e, int device, const engine::Object& button) const;
    // A token of another person's circle, which automatic picks leave alone.
    bool Reserved(engine::Engine& e, int forSlot, int numero) const;
    void Restore(engine::Engine& e, SelectionPlayer& board);
    void TitleKeys(engine::Engine& e);
    void TakeSeat(engine::Engine& e, SelectionPlayer& board, int slot, int pad, int keys, int preferred);
    void ChangeToken(engine::Engine& e, SelectionPlayer& board, int slot, int step);
    void Leave(int slot);
    void RunJob(engine::Engine& e, SelectionPlayer& board, int slot);
    void Hints(engine::Engine& e, engine::Scene& s);

    void Drive(engine::Engine& e, engine::Scene& s, int slot, bool down, engine::Vec2 deflection);
    void Lift(engine::Engine& e, int slot);
    Joystick* StickOf(engine::Scene& s, int slot) const;

    // Pad focus over the buttons that a press would reach.
    enum class Press { Always, WhenChosen, Never };  // what A does to the focused button
    void Navigate(engine::Engine& e, engine::Scene& s, int device, const engine::Pad& pad, bool leftRight,
                  Press press = Press::Always);
    void PaintMark(engine::Engine& e, engine::Object& mark, int slot);
    void Tap(engine::Engine& e, engine::Object& button);
    // This frame's presses of a key set as a pad's: its direction keys the d-pad, its action key A,
    // its back key B.
    static bool KeySetAsPad(const engine::Input& in, int set, engine::Pad& out);
    void Escape(engine::Engine& e);

    std::vector<int> botSlots_;
    uint32_t seed_;
    std::array<SlotState, 4> slots_;
    std::unique_ptr<Bots> computers_;
    uint64_t sceneSeen_ = 0;
    uint32_t matches_ = 0;
    std::set<int> padsSeen_;
    std::set<int> realDown_;  // fingers and the mouse, down now
    std::map<int, Focus> focus_;
    bool steerAlone_ = false;      // trail and flag: a stick out of its dead zone is a finger on it
    bool selectionShown_ = false;  // the selection screen has been up in this run
    bool restorePending_ = false;  // and this front end should get the last match's skins back
    int taps_ = 0;
    bool escapeDown_ = false;
    int pausedFor_ = -1;  // the slot whose pad left, while its pause stands
    bool pausePending_ = false;
    std::vector<engine::Object*> scratch_;
    // What this scene holds for us, looked up once when it loads: it all lives as long as the scene.
    struct SceneParts {
        Menu* menu = nullptr;
        SelectionPlayer* board = nullptr;
        WinnerPlayer* referee = nullptr;
        PauseMenu* pause = nullptr;
        engine::Label* joinHint = nullptr;
        engine::Label* padNotice = nullptr;
        engine::Label* readyHint = nullptr;
        engine::Object* tapAnywhere = nullptr;
        std::array<engine::Label*, 4> seatText{};
        std::array<engine::Object*, 4> seatControl{};
        std::vector<Buttonplayerselected*> tokens;
    };
    SceneParts parts_;
};

}  // namespace game::app
