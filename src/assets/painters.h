#pragma once
// Painters shared between the picture families, and each family's registration.
#include "assets/draw.h"
#include "engine/render/sprite.h"

namespace game::assets {

// Palette shared by every picture, so the game reads as one look.
namespace palette {
inline constexpr Color kInk = Hex(0x1c1630);  // soft dark outline
inline constexpr Color kGreen = Hex(0x36c659);
inline constexpr Color kBlue = Hex(0x348cf0);
inline constexpr Color kOrange = Hex(0xff9a26);
inline constexpr Color kRed = Hex(0xec4242);
inline constexpr Color kPurple = Hex(0x9a5ae6);
inline constexpr Color kTeal = Hex(0x1ab2bf);
inline constexpr Color kGold = Hex(0xffcc33);
inline constexpr Color kWhite = Hex(0xffffff);
}  // namespace palette

// Avatar of skin 1..10, radius in canvas units, facing along the frame's +y turned by angleRad.
void DrawAvatar(Canvas& c, int skin, Vec2 centre, float radius, float angleRad = 0.f);
// The round floor with its rim; everything stays inside `radius`.
void DrawArenaFloor(Canvas& c, Vec2 centre, float radius);
// Covers the whole bitmap with water that tiles with itself; `phase` (0..1) drifts the ripples.
void PaintWater(engine::Bitmap& out, float phase = 0.f);
// A flag on a short pole, in a frame of unit radius; `phase` (0..1) waves the cloth.
void DrawFlag(Canvas& c, const Frame& f, float phase = 0.f);
// A spiky impact star.
void DrawBurst(Canvas& c, Vec2 centre, float radius, Color fill);

void RegisterSkins(engine::SpriteLibrary& lib);
void RegisterArena(engine::SpriteLibrary& lib);
void RegisterUi(engine::SpriteLibrary& lib);
void RegisterMenuArt(engine::SpriteLibrary& lib);
void RegisterRuleArt(engine::SpriteLibrary& lib);

}  // namespace game::assets
