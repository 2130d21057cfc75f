#include "scripts/frontend/skin_player.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "scripts/match/match_facts.h"

namespace game {

namespace {

constexpr float kKeepAspect = 1.7777778f;

// Trail start colour per skin number 1 to 10. Skins 3 and 9 share the grey on purpose.
constexpr std::array<engine::Color, 10> kTrailColors = {{
    {0, 0, 1, 1},
    {1, 0.92156863f, 0.015686275f, 1},
    {0.5f, 0.5f, 0.5f, 1},
    {0.5f, 0.2f, 0.2f, 1},
    {1, 1, 1, 1},
    {0.9f, 0, 0.9f, 1},
    {0, 0, 0, 1},
    {1, 0, 0, 1},
    {0.5f, 0.5f, 0.5f, 1},
    {0, 1, 0, 1},
}};

}  // namespace

void SkinPlayer::OnStart() {
    engine::PrefsStore& p = prefs();
    numeroskinp1 = p.GetFloat(keys::kNumSkin[0]);
    numeroskinp2 = p.GetFloat(keys::kNumSkin[1]);
    numeroskinp3 = p.GetFloat(keys::kNumSkin[2]);
    numeroskinp4 = p.GetFloat(keys::kNumSkin[3]);
    modejeux = p.GetFloat(keys::kPlayerScriptMode);
}

void SkinPlayer::OnUpdate(float) {
    // Recomputed every frame so that a resized window is followed.
    const engine::Engine& e = scene().engine();
    screencoef = static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight());
    vraiscreencoef = kKeepAspect / screencoef;
    if (cam && cam2) cam2->orthographicSize = cam->orthographicSize * vraiscreencoef;

    // Absent slots. In flag mode the avatar stays in the scene, but unseen, trail-less and passable.
    for (int i = 0; i < 4; ++i) {
        engine::Object* avatar = Player[static_cast<size_t>(i)];
        if (!avatar || skinOf(i) != 0.0f) continue;
        if (modejeux == modes::kFlag) {
            if (auto* sr = avatar->GetComponentInChildren<engine::SpriteRenderer>())
                sr->sprite = engine::Sprite{};
            if (auto* col = avatar->GetComponentInChildren<engine::Collider>()) col->SetTrigger(true);
            if (auto* tr = avatar->GetComponentInChildren<engine::TrailRenderer>()) tr->emitting = false;
        } else {
            avatar->SetActive(false);
        }
    }

    // Skins. A number that is not a whole 1 to 10 matches nothing and leaves the avatar as authored.
    for (int k = 1; k <= 10; ++k) {
        for (int i = 0; i < 4; ++i) {
            engine::Object* avatar = Player[static_cast<size_t>(i)];
            if (!avatar || skinOf(i) != static_cast<float>(k)) continue;
            if (auto* sr = avatar->GetComponentInChildren<engine::SpriteRenderer>())
                sr->sprite = Skin[static_cast<size_t>(k - 1)];
            if (auto* tr = avatar->GetComponentInChildren<engine::TrailRenderer>())
                tr->startColor = kTrailColors[static_cast<size_t>(k - 1)];
        }
    }
}

float SkinPlayer::skinOf(int slot) const {
    const float s[4] = {numeroskinp1, numeroskinp2, numeroskinp3, numeroskinp4};
    return slot >= 0 && slot < 4 ? s[slot] : 0.0f;
}

}  // namespace game
