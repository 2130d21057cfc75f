#include "assets/assets.h"

#include "assets/painters.h"

namespace game::assets {

void RegisterSprites(engine::SpriteLibrary& sprites) {
    RegisterSkins(sprites);
    RegisterArena(sprites);
    RegisterUi(sprites);
    RegisterMenuArt(sprites);
    RegisterRuleArt(sprites);
}

void RegisterAll(engine::SpriteLibrary& sprites, engine::SoundLibrary& sounds) {
    RegisterSprites(sprites);
    RegisterSounds(sounds);
}

}  // namespace game::assets
