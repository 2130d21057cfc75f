#include "scripts/frontend/buttonplayerselected.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "scripts/frontend/selection_player.h"
#include "scripts/match/match_facts.h"

namespace game {

namespace {
constexpr float kReturnSpeed = 6000.0f;  // pixels per second, per axis
constexpr float kSnapDistance = 50.0f;   // pixels: closer than this lands on the base at once

// The return step of a frame: dt x 6000 pixels, halves rounded to the even neighbour.
float ReturnStep(float dt) {
    const float v = dt * kReturnSpeed;
    const float lower = std::floor(v);
    const float frac = v - lower;
    if (frac > 0.5f) return lower + 1;
    if (frac < 0.5f) return lower;
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1;
}

// One axis of the return motion toward `base`.
float ReturnAxis(float v, float base, float step) {
    if (v > base - kSnapDistance && v < base + kSnapDistance) return base;
    // A step that would overshoot the base by the snap distance or more lands on it instead:
    // otherwise a token could swing about its base for ever (50 px off at 100 px a frame).
    if (v > base) {
        const float next = v - step;
        return next <= base - kSnapDistance ? base : next;
    }
    if (v < base) {
        const float next = v + step;
        return next >= base + kSnapDistance ? base : next;
    }
    return v;
}

}  // namespace

Buttonplayerselected::Buttonplayerselected() {
    SetReceivesPointer(true);
}

void Buttonplayerselected::appuie(bool appuioupas) {
    appuyer = appuioupas;
}

void Buttonplayerselected::OnPointerDown(const engine::PointerEvent&) {
    appuie(true);
}

void Buttonplayerselected::OnDrag(const engine::PointerEvent& e) {
    object().SetPosition({e.position.x, e.position.y, 0});
}

void Buttonplayerselected::OnPointerUp(const engine::PointerEvent& e) {
    appuie(false);
    if (e.phase == engine::PointerPhase::Cancel) GoHomeUnplaced();
}

void Buttonplayerselected::GoHomeUnplaced() {
    // A cancelled touch dropped nothing: whatever slot the drag filled is given back, and the token
    // is put on its base at once, so that no circle takes it on the way home.
    if (select) {
        for (int n = 0; n < 4; ++n) {
            float& slot = select->numskin(n);
            if (slot != numero) continue;
            slot = 0;
            select->pose[static_cast<size_t>(n)] = false;
        }
    }
    onCercle = false;
    object().SetPosition(positionbase);
}

void Buttonplayerselected::OnStart() {
    const engine::Vec3 p = object().position();
    positionbase = {p.x, p.y, 0};
    if (auto* rect = object().GetComponent<engine::RectTransform>()) homeAnchored = rect->anchoredPosition();
    homeScreenVersion = scene().engine().screenVersion();
}

void Buttonplayerselected::FollowLayout() {
    const uint32_t version = scene().engine().screenVersion();
    if (version == homeScreenVersion) return;
    homeScreenVersion = version;
    auto* rect = object().GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::Vec2 local = rect->LocalPositionFor(homeAnchored);
    const engine::Object* parent = object().parent();
    const engine::Vec2 home = parent ? parent->TransformPoint(local) : local;
    positionbase = {home.x, home.y, 0};
}

void Buttonplayerselected::OnTriggerEnter(engine::Collider& other) {
    if (!select) return;
    for (int n = 0; n < 4; ++n) {
        if (!other.object().CompareTag(tags::kPlayer[n])) continue;
        float& slot = select->numskin(n);
        // A slot that already holds a skin keeps it.
        if (slot == 0.0f) {
            onCercle = true;
            slot = numero;
        }
    }
}

void Buttonplayerselected::OnTriggerExit(engine::Collider& other) {
    if (!select) return;
    for (int n = 0; n < 4; ++n) {
        if (!other.object().CompareTag(tags::kPlayer[n])) continue;
        float& slot = select->numskin(n);
        if (slot == numero) {
            onCercle = false;
            slot = 0;
            select->pose[static_cast<size_t>(n)] = false;
        }
    }
}

void Buttonplayerselected::OnUpdate(float dt) {
    FollowLayout();
    if (appuyer) return;
    if (onCercle) {
        if (!select) return;
        // Snap, every frame while it lies there; the last matching slot wins.
        for (int n = 0; n < 4; ++n) {
            if (select->numskin(n) != numero) continue;
            if (engine::Button* b = select->buttons[static_cast<size_t>(n)])
                object().SetPosition(b->object().position());
            select->pose[static_cast<size_t>(n)] = true;
        }
        return;
    }
    ReturnHome(dt);
}

void Buttonplayerselected::ReturnHome(float dt) {
    publictransform = object().position();
    if (publictransform == positionbase) return;
    const float step = ReturnStep(dt);
    publictransform.x = ReturnAxis(publictransform.x, positionbase.x, step);
    publictransform.y = ReturnAxis(publictransform.y, positionbase.y, step);
    object().SetPosition(publictransform);
}

}  // namespace game
