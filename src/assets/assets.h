#pragma once
// The game's generated art and sound. Pictures are made on demand at the size they are drawn;
// sounds are synthesized once, here.
#include "engine/audio/sound.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace game::assets {

// Registers every picture and sound under the names in assets/names.h.
void RegisterAll(engine::SpriteLibrary& sprites, engine::SoundLibrary& sounds);
void RegisterSprites(engine::SpriteLibrary& sprites);
void RegisterSounds(engine::SoundLibrary& sounds);

// Trail colour of a skin number (1..10); white for anything else.
engine::Color SkinTrailColor(int skin);

}  // namespace game::assets
