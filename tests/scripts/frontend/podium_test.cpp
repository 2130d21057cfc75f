#include "scripts/frontend/podium.h"

#include <gtest/gtest.h>

#include "engine/core/session_values.h"
#include "scripts/match/cup.h"

namespace {

using game::Podium;

TEST(PodiumWords, PlacesAndPointsReadAsFrenchDoes) {
    EXPECT_EQ(Podium::PlaceWords(1), "1er");
    EXPECT_EQ(Podium::PlaceWords(2), "2e");
    EXPECT_EQ(Podium::PlaceWords(4), "4e");
    struct Case {
        float points;
        const char* words;
    };
    for (const Case c : {Case{0, "0 point"}, Case{1, "1 point"}, Case{1.5f, "1,5 point"}, Case{2, "2 points"},
                         Case{12.6f, "12,6 points"}, Case{29.95f, "30 points"}}) {
        EXPECT_EQ(Podium::PointsWords(c.points), c.words) << c.points;
    }
}

// The evening's figures name whoever holds each, all of them when tied, and say so when nobody did it.
TEST(PodiumWords, TheFiguresNameTheirHoldersOrNobody) {
    engine::SessionValues values;
    game::Cup cup(values);
    cup.Start({1, 2, 3, 0});
    auto none = Podium::FigureWords(cup);
    EXPECT_EQ(none[0], "Plus de plongeons : personne n'est tombé à l'eau");
    EXPECT_EQ(none[1], "Plus longue trace : aucune");
    EXPECT_EQ(none[2], "Plus long portage du drapeau : personne");

    cup.AddFall(0);
    cup.AddFall(2);
    cup.KeepTrail(1, 23.04f);
    cup.KeepCarry(2, 8.36f);
    cup.KeepCarry(0, 2);
    auto some = Podium::FigureWords(cup);
    EXPECT_EQ(some[0], "Plus de plongeons : J1 et J3, 1 chute à l'eau");
    EXPECT_EQ(some[1], "Plus longue trace : J2, 23 m");
    EXPECT_EQ(some[2], "Plus long portage du drapeau : J3, 8,4 s");
    cup.AddFall(2);
    EXPECT_EQ(Podium::FigureWords(cup)[0], "Plus de plongeons : J3, 2 chutes à l'eau");
}

}  // namespace
