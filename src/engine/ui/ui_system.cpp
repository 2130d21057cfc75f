#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_trigger.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

bool Finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Screen to world through a camera, or straight through for an overlay.
bool ScreenToWorld(const Camera* cam, Vec2 screen, int screenW, int screenH, Vec2& out) {
    if (!Finite(screen)) return false;
    if (!cam) {
        out = screen;
        return true;
    }
    Rect px = cam->PixelRect(screenW, screenH);
    float upp = cam->UnitsPerPixel(screenW, screenH);
    if (!(px.w > 0) || !(px.h > 0) || !(upp > 0) || !std::isfinite(upp)) return false;
    out = cam->ScreenToWorld(screen, screenW, screenH);
    return Finite(out);
}

bool WorldToLocal(const Object& o, Vec2 world, Vec2& out) {
    Affine2 inv;
    if (!o.localToWorld().Inverse(inv)) return false;
    out = inv.Apply(world);
    return Finite(out);
}

template <class T>
T* Enabled(const Object& o) {
    T* c = o.GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

const Camera* CameraOf(const Object& o) {
    const Canvas* c = o.GetComponentInParent<Canvas>();
    return c ? c->eventCamera() : nullptr;
}

void Collect(Object& o, std::vector<Object*>& out) {
    if (!o.activeInTree()) return;
    if (o.GetComponent<RectTransform>()) out.push_back(&o);
    for (Object* ch : o.children()) Collect(*ch, out);
}

}  // namespace

// Parents first, each child placed in its parent's rectangle as it now stands.
void UiSystem::RelayoutTree(Object& o, const Rect& parent, bool hasParent) {
    auto* rt = o.GetComponent<RectTransform>();
    Rect mine{};
    if (rt) {
        if (hasParent) rt->ApplyReference(rt->ReferenceIn(parent));
        mine = rt->RectIn(hasParent ? parent : Rect{});
    }
    for (Object* ch : o.children()) RelayoutTree(*ch, mine, rt != nullptr);
}

int UiSystem::screenW() const {
    return scene_.engine().screenWidth();
}
int UiSystem::screenH() const {
    return scene_.engine().screenHeight();
}

// ---- layout and order ------------------------------------------------------------------------

void UiSystem::Layout(int screenW, int screenH) {
    // Index loops: nothing here should add canvases, but nothing breaks if something does.
    for (size_t i = 0; i < canvases.size(); ++i) canvases[i]->Layout(screenW, screenH);
    // A root whose size changed has marked the layout dirty by now.
    if (laidOutVersion_ == layoutVersion_ && laidOutW_ == screenW && laidOutH_ == screenH) return;
    laidOutVersion_ = layoutVersion_;
    laidOutW_ = screenW;
    laidOutH_ = screenH;
    // Hidden trees too, so that a screen shown later stands where its anchors say.
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (!c->isRootCanvas()) continue;
        Object& root = c->object();
        auto* rt = root.GetComponent<RectTransform>();
        Rect r = rt ? rt->rect() : Rect{};
        for (Object* ch : root.children()) RelayoutTree(*ch, r, rt != nullptr);
    }
}

void UiSystem::SortedRootCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    for (Canvas* c : canvases)
        if (c->enabled() && c->isRootCanvas() && c->object().activeInTree() && !c->object().destroyed())
            out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        bool ao = a->eventCamera() == nullptr, bo = b->eventCamera() == nullptr;
        if (ao != bo) return !ao;  // through a camera: under the overlays
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->object().creationIndex() < b->object().creationIndex();
    });
}

void UiSystem::CollectDrawOrder(std::vector<Object*>& out) const {
    out.clear();
    SortedRootCanvases(sortScratch_);
    for (Canvas* c : sortScratch_) Collect(c->object(), out);
}

// ---- hit tests -----------------------------------------------------------------------------

bool UiSystem::AcceptsPress(const Object& o) {
    for (const auto& comp : o.components()) {
        if (!comp->enabled()) continue;
        Component* c = comp.get();
        if (dynamic_cast<Button*>(c) || dynamic_cast<PointerTrigger*>(c)) return true;
        if (auto* s = dynamic_cast<Script*>(c); s && s->receivesPointer()) return true;
    }
    return false;
}

bool UiSystem::IsPointerTarget(const Object& o) {
    if (AcceptsPress(o)) return true;
    if (auto* i = Enabled<Image>(o); i && i->raycastTarget) return true;
    if (auto* l = Enabled<Label>(o); l && l->raycastTarget) return true;
    return false;
}

Object* UiSystem::HitInTree(Object& o, Vec2 world) const {
    if (!o.activeInTree() || o.destroyed()) return nullptr;
    const auto& ch = o.children();
    for (size_t i = ch.size(); i-- > 0;)
        if (Object* hit = HitInTree(*ch[i], world)) return hit;
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt || !IsPointerTarget(o)) return nullptr;
    Rect r = rt->rect();
    Vec2 local;
    if (!(r.w > 0) || !(r.h > 0) || !WorldToLocal(o, world, local)) return nullptr;
    return r.Contains(local) ? &o : nullptr;
}

Object* UiSystem::HitTest(Vec2 screen) const {
    SortedRootCanvases(sortScratch_);
    for (size_t i = sortScratch_.size(); i-- > 0;) {
        const Canvas* c = sortScratch_[i];
        Vec2 world;
        if (!ScreenToWorld(c->eventCamera(), screen, screenW(), screenH(), world)) continue;
        if (Object* hit = HitInTree(c->object(), world)) return hit;
    }
    return nullptr;
}

// ---- pointer routing --------------------------------------------------------------------------

Object* UiSystem::Owner(int pointerId) const {
    int i = FindOwned(pointerId);
    return i < 0 ? nullptr : owned_[static_cast<size_t>(i)].control.get();
}

int UiSystem::FindOwned(int pointerId) const {
    for (size_t i = 0; i < owned_.size(); ++i)
        if (owned_[i].pointerId == pointerId) return static_cast<int>(i);
    return -1;
}

void UiSystem::Deliver(ObjectHandle control, Call call, const PointerEvent& e) {
    // Re-read everything on each step: a callback may add components or destroy the control.
    for (size_t i = 0;; ++i) {
        Object* o = control.get();
        if (!o || i >= o->components().size()) return;
        Component* comp = o->components()[i].get();
        if (!comp->enabled()) continue;
        if (auto* s = dynamic_cast<Script*>(comp)) {
            if (!s->receivesPointer()) continue;
            scene_.EnsureStarted(*s);
            if (!s->started()) continue;
            switch (call) {
                case Call::Down:
                    s->OnPointerDown(e);
                    break;
                case Call::Drag:
                    s->OnDrag(e);
                    break;
                case Call::Up:
                    s->OnPointerUp(e);
                    break;
            }
        } else if (auto* t = dynamic_cast<PointerTrigger*>(comp)) {
            auto& list = call == Call::Down ? t->onDown : call == Call::Drag ? t->onDrag : t->onUp;
            for (size_t k = 0; k < list.size(); ++k) {
                auto f = list[k];  // a handler may rewire the list
                f(e);
            }
        }
    }
}

void UiSystem::Press(int pointerId, Vec2 position) {
    Object* hit = HitTest(position);
    Object* control = hit;
    while (control && !AcceptsPress(*control)) {
        if (auto* c = control->GetComponent<Canvas>(); c && c->isRootCanvas())
            control = nullptr;
        else
            control = control->parent();
    }
    if (!control) return;  // nothing there, or a picture that only blocks
    ObjectHandle h = control->handle();
    for (const Owned& o : owned_)
        if (o.control == h) return;  // one finger per control

    bool armed = false;
    if (auto* b = Enabled<Button>(*control)) {
        armed = b->interactable;
        b->pressed_ = true;
    }
    owned_.push_back({pointerId, h, position, position, armed});
    PointerEvent e{pointerId, PointerPhase::Down, position, position, {}};
    Deliver(h, Call::Down, e);
}

void UiSystem::Release(size_t index, PointerPhase phase, Vec2 position, bool mayClick) {
    Owned o = owned_[index];
    owned_.erase(owned_.begin() + static_cast<std::ptrdiff_t>(index));
    Object* control = o.control.get();
    if (!control) return;
    Button* b = control->GetComponent<Button>();
    if (b) b->pressed_ = false;
    PointerEvent e{o.pointerId, phase, position, o.pressPosition, position - o.lastPosition};
    Deliver(o.control, Call::Up, e);

    control = o.control.get();
    if (!mayClick || !o.clickArmed || !control || !control->activeInTree()) return;
    b = Enabled<Button>(*control);
    auto* rt = control->GetComponent<RectTransform>();
    if (!b || !b->interactable || !rt) return;
    Vec2 local;
    if (ScreenPointToLocalPointInRectangle(*rt, position, CameraOf(*control), screenW(), screenH(), local) &&
        rt->rect().Contains(local))
        b->Invoke();
}

void UiSystem::Dispatch(const std::vector<Input::RawPointer>& events) {
    // By index and by copy: a callback may queue more pointers into the same list.
    for (size_t i = 0; i < events.size(); ++i) {
        Input::RawPointer p = events[i];
        // A control switched off by the previous event's callbacks lets go first.
        ReleaseInactiveOwners();
        bool finite = Finite(p.position);
        int at = FindOwned(p.pointerId);
        switch (p.phase) {
            case PointerPhase::Down:
                if (!finite) break;
                // A down for a pointer we think is held means its up was lost: end that press first.
                if (at >= 0) {
                    auto idx = static_cast<size_t>(at);
                    Release(idx, PointerPhase::Cancel, owned_[idx].lastPosition, false);
                }
                Press(p.pointerId, p.position);
                break;
            case PointerPhase::Move: {
                if (!finite || at < 0) break;
                Owned& o = owned_[static_cast<size_t>(at)];
                PointerEvent e{o.pointerId, PointerPhase::Move, p.position, o.pressPosition,
                               p.position - o.lastPosition};
                o.lastPosition = p.position;
                Deliver(o.control, Call::Drag, e);
                break;
            }
            case PointerPhase::Up:
            case PointerPhase::Cancel: {
                if (at < 0) break;
                auto idx = static_cast<size_t>(at);
                // A garbled position still ends the press, or the control would be held forever.
                Vec2 pos = finite ? p.position : owned_[idx].lastPosition;
                Release(idx, p.phase, pos, finite && p.phase == PointerPhase::Up);
                break;
            }
        }
    }
}

void UiSystem::ReleaseInactiveOwners() {
    for (size_t i = 0; i < owned_.size();) {
        Object* o = owned_[i].control.get();
        if (!o) {
            owned_.erase(owned_.begin() + static_cast<std::ptrdiff_t>(i));  // destroyed: nobody to tell
        } else if (!o->activeInTree()) {
            Release(i, PointerPhase::Cancel, owned_[i].lastPosition, false);
            i = 0;  // its callbacks may have changed the list
        } else {
            ++i;
        }
    }
}

void UiSystem::CancelAll() {
    while (!owned_.empty()) Release(0, PointerPhase::Cancel, owned_.front().lastPosition, false);
}

// ---- conversions -------------------------------------------------------------------------------

Vec2 UiSystem::WorldToScreenPoint(const Camera* cam, Vec3 world, int screenW, int screenH) {
    return cam ? cam->WorldToScreen(world.xy(), screenW, screenH) : world.xy();
}

bool UiSystem::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera* cam,
                                                  int screenW, int screenH, Vec3& worldOut) {
    Vec2 w;
    if (!ScreenToWorld(cam, screen, screenW, screenH, w)) return false;
    worldOut = {w.x, w.y, rect.object().position().z};
    return true;
}

bool UiSystem::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera* cam,
                                                  int screenW, int screenH, Vec2& localOut) {
    Vec2 w, local;
    if (!ScreenToWorld(cam, screen, screenW, screenH, w) || !WorldToLocal(rect.object(), w, local))
        return false;
    localOut = local;
    return true;
}

}  // namespace engine
