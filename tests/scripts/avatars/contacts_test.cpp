#include "scripts/avatars/match_fixture.h"

namespace {

using testing_support::MatchFixture;
using testing_support::MatchOptions;

struct Contacts : MatchFixture {
    explicit Contacts(float mode = 1) {
        MatchOptions o;
        o.mode = mode;
        o.damping = 50;
        Build(o);
        Step(1);
    }
    std::array<int, 4> Plays() const {
        std::array<int, 4> n{};
        for (size_t i = 0; i < 4; ++i) n[i] = sound[i]->playCount();
        return n;
    }
};

TEST(AvatarContacts, BumpReplaysEachAvatarsSoundOnlyWhenSonIsOne) {
    struct Case {
        int son;
        int plays;
    };
    for (const Case c : {Case{1, 1}, Case{0, 0}, Case{2, 0}}) {
        SCOPED_TRACE(c.son);
        Contacts w;
        w.prefs.SetInt(game::keys::kSon, c.son);
        const auto before = w.Plays();
        w.Bump(3, 4);
        const auto after = w.Plays();
        EXPECT_EQ(after[2] - before[2], c.plays);
        EXPECT_EQ(after[3] - before[3], c.plays);
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after[1], before[1]);
    }
}

TEST(AvatarContacts, WallsPlayNothingAndMoveNoFlag) {
    Contacts w(3);
    w.prefs.SetInt(game::keys::kSon, 1);
    engine::Object& wall = w.scene().CreateObject("wall");
    wall.SetTag("Wall");
    wall.SetPosition({0, 0, 0});
    wall.AddComponent<engine::Body>().type = engine::Body::Type::Static;
    wall.AddComponent<engine::Collider>().radius = 0.5f;
    w.A(1).drapeau = true;
    const auto before = w.Plays();
    w.Place(1, {0.6f, 0});
    w.Place(2, {-0.6f, 0});
    w.Step(2);
    EXPECT_EQ(w.Plays(), before);
    EXPECT_TRUE(w.A(1).drapeau);
    EXPECT_FALSE(w.A(2).drapeau);
}

TEST(AvatarContacts, LeavingAndReenteringTheArenaIsLoggedAndClearsTheDeath) {
    Contacts w;
    const int enters = w.log.Count("Mapenter");
    EXPECT_EQ(enters, 4) << "every avatar starts inside";
    w.Place(1, {20, 0});
    w.Step(5);
    w.Place(1, {-3, -3});
    w.Step(1);
    EXPECT_EQ(w.log.Count("mapexit"), 1);
    EXPECT_EQ(w.log.Count("Mapenter"), enters + 1);
    EXPECT_FALSE(testing_support::P::death(w.A(1)));
    EXPECT_FLOAT_EQ(testing_support::P::deathTimer(w.A(1)), 0);
}

TEST(AvatarContacts, HiddenAvatarHearsNothingUntilShownAgain) {
    Contacts w;
    w.A(1).traildeath = true;
    w.Step(1);
    w.Place(1, {20, 0});
    w.Step(5);
    EXPECT_EQ(w.log.Count("mapexit"), 0) << "a disabled collider leaves silently";
    w.Place(1, {-3, -3});
    w.banner->all = true;  // the round reset shows it again inside the area
    w.Step(1);
    EXPECT_EQ(w.log.Count("Mapenter"), 5);
}

}  // namespace
