// The input's journal and its shut door: what a recording keeps and a replay plays.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace {

using engine::InputEvent;
using engine::PointerPhase;

// The input's journal: every change that changes something, in order, and made again by Apply; while
// shut, nothing from outside gets in, but Apply does.
TEST(InputJournalTest, AppliedAgainTheJournalGivesTheSameInput) {
    engine::Input a;
    std::vector<InputEvent> journal;
    a.SetJournal(&journal);
    a.SetKey(104, true);  // what it types and where it sits: two changes
    a.SetKey(104, true);  // held already: nothing changes
    a.SetKey(9999, true);
    a.ConnectPad(3, "pad");
    a.ConnectPad(3, "again");
    a.SetPadButton(3, engine::PadButton::A, true);
    a.SetPadButton(4, engine::PadButton::A, true);  // no such pad
    a.SetPadStick(3, {2.0f, std::numeric_limits<float>::quiet_NaN()});
    a.QueuePointer(1, PointerPhase::Down, {10, 20});
    a.ReleasePads();
    a.ReleaseAllKeys();
    a.ReleaseAllKeys();  // nothing held any more
    a.DisconnectPad(3);
    a.DisconnectPad(3);
    ASSERT_EQ(journal.size(), 9u);
    EXPECT_EQ(journal[4].at, (engine::Vec2{1.0f, 0.0f})) << "the stick as stored";

    engine::Input b;
    b.Shut(true);
    b.SetKey(13, true);
    b.QueuePointer(5, PointerPhase::Down, {1, 1});
    b.ConnectPad(9, "outside");
    b.ReleaseAllKeys();
    for (const InputEvent& e : journal) b.Apply(e);
    EXPECT_TRUE(b.shut()) << "applying does not open it";
    EXPECT_TRUE(b.KeyPressed(104));
    EXPECT_FALSE(b.KeyHeld(104));
    EXPECT_FALSE(b.KeyHeld(13));
    EXPECT_TRUE(b.pads().empty());
    ASSERT_EQ(b.pendingPointers().size(), 1u);
    EXPECT_EQ(b.pendingPointers()[0].pointerId, 1);
    for (int k = 0; k < engine::Key::Count; ++k) ASSERT_EQ(a.KeyPressed(k), b.KeyPressed(k)) << k;
}

// The screen's size comes from outside too: while the input is shut, the window's is not the game's.
TEST(InputJournalTest, WhileShutTheScreenKeepsItsSize) {
    engine::Log log;
    log.SetQuiet(true);
    engine::PrefsStore prefs(log);
    engine::Engine e(log, prefs);
    e.SetScreenSize(1280, 720);
    const uint32_t version = e.screenVersion();
    e.input().Shut(true);
    e.SetScreenSize(800, 600);
    EXPECT_EQ(e.screenWidth(), 1280);
    EXPECT_EQ(e.screenVersion(), version);
    e.input().Shut(false);
    e.SetScreenSize(800, 600);
    EXPECT_EQ(e.screenWidth(), 800);
}

}  // namespace
