#include "assets/assets.h"

#include "assets/painters.h"

namespace game::assets {

void RegisterSprites(engine::SpriteLibrary& sprites) {
    engine::SpriteLibrary painters;
    RegisterSkins(painters);
    RegisterArena(painters);
    RegisterUi(painters);
    RegisterMenuArt(painters);
    RegisterRuleArt(painters);
    // Every painter keeps to its thread's band of rows, so a big picture is painted on several
    // threads at once: the first screen's are made on its first frame, which waits for them.
    PreparePaintThreads();
    for (size_t id = 1; id <= painters.size(); ++id) {
        engine::SpriteInfo info = *painters.Get(engine::Sprite{static_cast<uint16_t>(id)});
        info.generate = [paint = std::move(info.generate)](engine::Bitmap& out) { PaintInBands(out, paint); };
        sprites.Register(std::move(info));
    }
}

void RegisterAll(engine::SpriteLibrary& sprites, engine::SoundLibrary& sounds) {
    RegisterSprites(sprites);
    RegisterSounds(sounds);
}

}  // namespace game::assets
