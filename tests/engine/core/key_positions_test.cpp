// Keys by what they type and by where they sit, kept apart.
#include <gtest/gtest.h>

#include "engine/core/input.h"

namespace {

namespace Key = engine::Key;

TEST(KeyPositions, WhatAKeyTypesAndWhereItSitsAreHeldApart) {
    engine::Input in;
    // A French keyboard's Z: it types z where a US keyboard has W.
    in.SetKey('z', 'w', true);
    EXPECT_TRUE(in.KeyHeld('z'));
    EXPECT_TRUE(in.KeyPressed(Key::At('w')));
    EXPECT_FALSE(in.KeyHeld('w'));
    EXPECT_FALSE(in.KeyHeld(Key::At('z')));
    in.EndFrame();
    EXPECT_TRUE(in.KeyHeld(Key::At('w')));
    EXPECT_FALSE(in.KeyPressed(Key::At('w'))) << "pressed for one frame only";

    // A plain key is a US keyboard's: both at once. A place alone leaves what is typed alone.
    in.SetKey('a', true);
    EXPECT_TRUE(in.KeyHeld('a') && in.KeyHeld(Key::At('a')));
    in.SetKey(Key::At('s'), true);
    EXPECT_TRUE(in.KeyHeld(Key::At('s')));
    EXPECT_FALSE(in.KeyHeld('s'));
    // A key the game has no code for (an accented letter) still counts by where it sits.
    in.SetKey(-1, '2', true);
    EXPECT_TRUE(in.KeyHeld(Key::At('2')));

    in.ReleaseAllKeys();
    for (int k : {int{'z'}, Key::At('w'), int{'a'}, Key::At('a'), Key::At('s'), Key::At('2')})
        EXPECT_FALSE(in.KeyHeld(k)) << k;
    // Codes out of range are ignored, never written past the end.
    in.SetKey(Key::Count * 2, true);
    in.SetKey(-5, Key::Count, true);
    EXPECT_FALSE(in.KeyHeld(Key::Count * 2));
    EXPECT_FALSE(in.KeyHeld(-1));
}

TEST(KeyPositions, AUsKeyboardLabelsLettersAndDigitsAndLeavesTheRestToTheGame) {
    const engine::KeyLabels& us = engine::UsKeyLabels();
    EXPECT_EQ(us.Label(Key::At('w')), "W");
    EXPECT_EQ(us.Label('q'), "Q");
    EXPECT_EQ(us.Label(Key::At('5')), "5");
    EXPECT_EQ(us.Label(Key::At(';')), ";");
    for (int k : {Key::LeftShift, Key::Up, Key::Keypad0 + 8, int{Key::Space}, int{Key::Return}})
        EXPECT_EQ(us.Label(Key::At(k)), "") << k;
}

}  // namespace
