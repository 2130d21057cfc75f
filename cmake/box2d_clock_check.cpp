// Exits 0 when the quiet clock linked beside it is the one Box2D's step calls.
#include <box2d/box2d.h>

int main() {
    b2World world(b2Vec2(0.0f, 0.0f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    for (int i = 0; i < 20; ++i) {
        def.position.Set(static_cast<float>(i) * 0.7f, 0.0f);
        world.CreateBody(&def)->CreateFixture(&circle, 1.0f);
    }
    // With the library's clock the profile of a hundred steps cannot stay exactly zero.
    float total = 0.0f;
    for (int i = 0; i < 100; ++i) {
        world.Step(1.0f / 120.0f, 8, 3);
        total += world.GetProfile().step + world.GetProfile().solve;
    }
    return total == 0.0f ? 0 : 1;
}
