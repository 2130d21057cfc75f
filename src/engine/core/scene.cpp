#include "engine/core/scene.h"

#include <cxxabi.h>
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/audio/audio_world.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_world.h"
#include "engine/ui/ui_system.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name)
    : engine_(engine),
      name_(std::move(name)),
      physics_(std::make_unique<PhysicsWorld>(*this)),
      render_(std::make_unique<RenderWorld>()),
      audio_(std::make_unique<AudioWorld>()),
      ui_(std::make_unique<UiSystem>(*this)) {
    render_->rng = engine.seed() * 2654435761u + 1u;
}

Scene::~Scene() {
    // Components leave their systems while every system is still alive. The lists by class go
    // first: keeping them current through a teardown would cost a search per script.
    registries_.clear();
    for (auto& o : owned_)
        if (o && !o->isTemplate_)
            for (auto& c : o->components_)
                if (c->attached_) {
                    c->OnDetach();
                    c->attached_ = false;
                }
    scripts_.clear();
    startedUpTo_ = 0;
    owned_.clear();
    ui_.reset();
    physics_.reset();
    render_.reset();
    audio_.reset();
}

void Scene::Register(Object& obj) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(owned_.size());
        owned_.emplace_back();
        generations_.push_back(0);
    }
    obj.slot_ = slot;
    obj.generation_ = ++generations_[slot];
    obj.creationIndex_ = nextCreation_++;
    owned_[slot].reset(&obj);
    if (!obj.isTemplate_) ++liveObjects_;
}

Object& Scene::CreateObject(std::string name, Object* parent) {
    auto* obj = new Object(*this, std::move(name), false);
    Register(*obj);
    roots_.push_back(obj);
    if (parent) obj->SetParent(parent);
    return *obj;
}

Object& Scene::CreateTemplate(std::string name) {
    auto* obj = new Object(*this, std::move(name), true);
    Register(*obj);
    return *obj;
}

Object& Scene::CloneTree(const Object& src, Object* parent) {
    Object& copy = CreateObject(src.name_, parent);
    copy.tag_ = src.tag_;
    copy.layer_ = src.layer_;
    copy.localPosition_ = src.localPosition_;
    copy.localRotation_ = src.localRotation_;
    copy.localScale_ = src.localScale_;
    copy.MarkTransformDirty();
    if (parent) copy.SetActive(src.activeSelf_);
    for (const auto& c : src.components_)
        if (auto clone = c->Clone()) copy.Attach(std::move(clone));
    for (const Object* ch : src.children_) CloneTree(*ch, &copy);
    return copy;
}

namespace {
// The first component in the tree that cannot be copied, by type name; empty when all can.
std::string Uncopyable(const Object& o) {
    for (const auto& c : o.components())
        if (!c->Clone()) {
            const Component& part = *c;  // clang warns on typeid of a call, even operator*
            const char* mangled = typeid(part).name();
            int status = 0;
            std::unique_ptr<char, void (*)(void*)> name(
                abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
            return status == 0 && name ? name.get() : mangled;
        }
    for (const Object* ch : o.children())
        if (std::string found = Uncopyable(*ch); !found.empty()) return found;
    return {};
}
}  // namespace

Object& Scene::Instantiate(const Object& original, Vec3 position, float rotationDeg) {
    // A copy without some of its parts would behave unlike its template, silently: say so.
    if (!original.copyChecked_) {
        original.copyChecked_ = true;
        if (std::string part = Uncopyable(original); !part.empty()) {
            engine_.log().Error("Instantiate: \"" + original.name() + "\" holds a " + part +
                                ", which cannot be copied; the copy goes without it");
            assert(!"Instantiate of a template that holds a component without Clone");
        }
    }
    Object& copy = CloneTree(original, nullptr);
    copy.SetPosition(position);
    copy.SetRotation(rotationDeg);
    return copy;
}

void Scene::Destroy(Object& obj) {
    if (obj.destroyed_) return;
    obj.destroyed_ = true;
    for (Object* ch : obj.children_) Destroy(*ch);
    pendingDestroy_.push_back(&obj);
}

void Scene::FlushDestroyed() {
    // Removals may queue more (a detach handler destroying something); loop until quiet.
    // Both lists keep their storage from frame to frame: no allocation in a steady frame.
    while (!pendingDestroy_.empty()) {
        destroyBatch_.clear();
        destroyBatch_.swap(pendingDestroy_);
        for (Object* o : destroyBatch_)
            if (!o->parent_ || !o->parent_->destroyed_) DestroyNow(o);
    }
    destroyBatch_.clear();
}

void Scene::DestroyNow(Object* obj) {
    while (!obj->children_.empty()) DestroyNow(obj->children_.back());
    if (!obj->isTemplate_)
        for (auto& c : obj->components_)
            if (c->attached_) {
                c->OnDetach();
                c->attached_ = false;
            }
    if (obj->parent_) {
        auto& sib = obj->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), obj), sib.end());
    } else if (!obj->isTemplate_) {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), obj), roots_.end());
    }
    if (!obj->isTemplate_) --liveObjects_;
    uint32_t slot = obj->slot_;
    ++generations_[slot];
    owned_[slot].reset();
    freeSlots_.push_back(slot);
}

Object* Scene::Find(std::string_view name) const {
    for (const auto& o : owned_)
        if (o && !o->isTemplate_ && !o->destroyed_ && o->name_ == name) return o.get();
    return nullptr;
}

Object* Scene::Resolve(uint32_t index, uint32_t generation) const {
    if (index >= owned_.size() || generations_[index] != generation) return nullptr;
    Object* o = owned_[index].get();
    return o && !o->destroyed_ ? o : nullptr;
}

void Scene::LoadScene(std::string_view name) {
    engine_.RequestScene(name);
}

size_t Scene::NextTypeSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

const std::vector<void*>& Scene::Typed(size_t slot, Cast cast) const {
    if (slot >= registries_.size()) registries_.resize(slot + 1);
    Registry& r = registries_[slot];
    if (!r.cast) {
        r.cast = cast;
        for (Script* s : scripts_)
            if (void* t = cast(s)) {
                r.typed.push_back(t);
                r.scripts.push_back(s);
            }
    }
    return r.typed;
}

void Scene::RegisterScript(Script* s) {
    scripts_.push_back(s);
    for (Registry& r : registries_)
        if (r.cast)
            if (void* t = r.cast(s)) {
                r.typed.push_back(t);
                r.scripts.push_back(s);
            }
}

void Scene::UnregisterScript(Script* s) {
    auto it = std::find(scripts_.begin(), scripts_.end(), s);
    if (it != scripts_.end()) {
        if (static_cast<size_t>(it - scripts_.begin()) < startedUpTo_) --startedUpTo_;
        scripts_.erase(it);
    }
    for (Registry& r : registries_) {
        auto at = std::find(r.scripts.begin(), r.scripts.end(), s);
        if (at == r.scripts.end()) continue;
        r.typed.erase(r.typed.begin() + (at - r.scripts.begin()));
        r.scripts.erase(at);
    }
}

void Scene::EnsureStarted(Script& s) {
    if (s.started_ || !s.object().activeInTree() || s.object().destroyed_) return;
    s.started_ = true;
    s.OnStart();
}

void Scene::StartPending() {
    // Runs twice a frame over every script, though few are new: the started ones at the front are
    // passed over at once (a script never stops being started).
    while (startedUpTo_ < scripts_.size() && scripts_[startedUpTo_]->started_) ++startedUpTo_;
    // Index loop: a starting script may create objects and so more scripts.
    for (size_t i = startedUpTo_; i < scripts_.size(); ++i) {
        Script* s = scripts_[i];
        if (!s->started_ && s->enabled()) EnsureStarted(*s);
    }
}

void Scene::UpdateScripts(float dt) {
    updating_ = true;
    size_t n = scripts_.size();  // scripts created now wait for the next frame
    for (size_t i = 0; i < n && i < scripts_.size(); ++i) {
        Script* s = scripts_[i];
        if (s->started_ && s->enabled() && s->object().activeInTree() && !s->object().destroyed_)
            s->OnUpdate(dt);
    }
    updating_ = false;
}

void Scene::StepPhysics(float dt) {
    physics_->Step(dt);
}

}  // namespace engine
