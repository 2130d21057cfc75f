#include "scripts/hud/highlights.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "scripts/hud/pause_menu.h"
#include "scripts/match/winner_player.h"

namespace game {

namespace {

uint32_t Pack(engine::Color c) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

engine::Color Unpack(uint32_t v) {
    auto f = [v](int shift) { return static_cast<float>((v >> shift) & 0xffu) / 255.0f; };
    return {f(24), f(16), f(8), f(0)};
}

}  // namespace

void Highlights::OnUpdate(float dt) {
    FollowScores();
    const bool over = referee && referee->winner;
    if (!over && !(pause && pause->paused())) RecordFrame();
    if (!over) {
        // A restart or a match left: nothing of this match to show any more.
        if (playing_) Stop();
        watchAsked_ = skipAsked_ = closeAsked_ = false;
        return;
    }
    if (watchAsked_ && !playing_ && !clips_.empty()) Start(0);
    watchAsked_ = false;
    if (playing_ && (closeAsked_ || input().KeyPressed(engine::Key::Escape))) Stop();
    closeAsked_ = false;
    if (playing_ && skipAsked_) {
        if (current_ + 1 < clips_.size())
            Start(current_ + 1);
        else
            Stop();
    }
    skipAsked_ = false;
    if (playing_) Play(dt);
}

void Highlights::RecordFrame() {
    if (!camera) return;
    pieces_.clear();
    for (const engine::SpriteRenderer* s : scene().render().sprites) {
        const engine::Object& o = s->object();
        const int layer = o.layer();
        if (!s->enabled() || !s->sprite.valid() || !o.activeInTree() || layer < 0 || layer >= 32 ||
            !((camera->layerMask >> layer) & 1u))
            continue;
        const engine::Affine2& m = o.localToWorld();
        HighlightTape::Piece p;
        p.key = static_cast<uint32_t>(o.creationIndex());
        p.sprite = s->sprite;
        p.order = static_cast<int16_t>(std::clamp(s->sortingOrder, -32768, 32767));
        p.a = m.a;
        p.b = m.b;
        p.c = m.c;
        p.d = m.d;
        p.x = m.tx;
        p.y = m.ty;
        p.w = s->size.x;
        p.h = s->size.y;
        p.rgba = Pack(s->color);
        pieces_.push_back(p);
    }
    const auto byKey = [](const HighlightTape::Piece& a, const HighlightTape::Piece& b) {
        return a.key < b.key;
    };
    if (!std::is_sorted(pieces_.begin(), pieces_.end(), byKey))
        std::sort(pieces_.begin(), pieces_.end(), byKey);
    tape_.Record(scene().engine().time(), pieces_);
}

void Highlights::FollowScores() {
    if (!referee) return;
    bool restarted = false;
    for (int i = 0; i < 4; ++i) {
        const int whole = static_cast<int>(std::floor(referee->score(i)));
        int& seen = whole_[static_cast<size_t>(i)];
        if (whole > seen && tape_.frames() > 0) clips_.push_back(tape_.Cut(i));
        restarted = restarted || whole < seen;
        seen = whole;
    }
    if (restarted) {
        clips_.clear();
        tape_.Clear();
    }
    // Many points with long trails: the first ones give way.
    size_t bytes = Bytes();
    while (bytes > kMaxBytes && clips_.size() > 1) {
        bytes -= clips_.front().Bytes();
        clips_.erase(clips_.begin());
    }
}

size_t Highlights::Bytes() const {
    size_t n = tape_.Bytes() + pieces_.capacity() * sizeof(HighlightTape::Piece);
    for (const auto& c : clips_) n += c.Bytes();
    return n;
}

void Highlights::Start(size_t point) {
    playing_ = true;
    current_ = point;
    slow_ = true;
    applied_ = false;
    const HighlightTape::Clip& clip = clips_[point];
    cursor_ = clip.frames.empty() ? clip.endTime : clip.frames.front().time;
    if (reel) reel->SetActive(true);
    if (caption) {
        const int slot = std::clamp(clip.scorer, 0, 3);
        caption->SetText("J" + std::to_string(slot + 1) + " marque  ·  point " + std::to_string(point + 1) +
                         " / " + std::to_string(clips_.size()));
        caption->color = colours[static_cast<size_t>(slot)];
    }
}

void Highlights::Stop() {
    playing_ = false;
    if (reel) reel->SetActive(false);
}

void Highlights::Play(float dt) {
    const HighlightTape::Clip& clip = clips_[current_];
    constexpr double kHold = 0.5;  // the point's last picture stays a moment before the next point
    if (slow_) {
        cursor_ += static_cast<double>(dt) * kSlow;
        if (cursor_ >= clip.endTime) {
            slow_ = false;
            applied_ = false;
            const double first = clip.frames.empty() ? clip.endTime : clip.frames.front().time;
            cursor_ = std::max(first, clip.endTime - kFastSeconds);
        }
    } else {
        cursor_ += static_cast<double>(dt);
        if (cursor_ > clip.endTime + kHold) {
            if (current_ + 1 < clips_.size())
                Start(current_ + 1);
            else
                Stop();
            if (!playing_) return;
            Play(0);
            return;
        }
    }
    if (reelPlayAgain && playAgain) reelPlayAgain->SetActive(playAgain->activeSelf());
    if (reelNext && next) reelNext->SetActive(next->activeSelf());
    if (!applied_) {
        frame_ = 0;
        clip.Apply(0, state_);
        applied_ = true;
    }
    while (frame_ + 1 < clip.frames.size() && clip.frames[frame_ + 1].time <= cursor_)
        clip.Apply(++frame_, state_);
    Show();
}

void Highlights::Show() {
    if (!stage || !camera) return;
    if (speed) speed->SetText(slow_ ? "Ralenti ×½" : "Vitesse réelle");
    const engine::Vec2 centre = camera->object().position().xy();

    drawOrder_ = state_;
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [](const auto& a, const auto& b) {
        return a.order != b.order ? a.order < b.order : a.key < b.key;
    });
    while (pool_.size() < drawOrder_.size()) {
        engine::Object& o = scene().CreateObject("Piece", stage);
        auto& r = o.AddComponent<engine::RectTransform>();
        r.SetAnchors({0.5f, 0.5f});
        auto& img = o.AddComponent<engine::Image>();
        img.raycastTarget = false;
        pool_.push_back(&o);
    }
    for (size_t i = 0; i < pool_.size(); ++i) {
        engine::Object& o = *pool_[i];
        if (i >= drawOrder_.size()) {
            o.SetActive(false);
            continue;
        }
        const HighlightTape::Piece& p = drawOrder_[i];
        o.SetActive(true);
        auto* r = o.GetComponent<engine::RectTransform>();
        r->SetAnchoredPosition((engine::Vec2{p.x, p.y} - centre) * unitsToCanvas + stageOffset);
        r->SetSizeDelta(
            {std::hypot(p.a, p.b) * p.w * unitsToCanvas, std::hypot(p.c, p.d) * p.h * unitsToCanvas});
        o.SetLocalRotation(std::atan2(p.b, p.a) * engine::kDegPerRad);
        auto* img = o.GetComponent<engine::Image>();
        img->sprite = p.sprite;
        img->color = Unpack(p.rgba);
    }
}

}  // namespace game
