#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/script.h"

namespace engine {

class Engine;
class PhysicsWorld;
class RenderWorld;
class UiSystem;
class Collider;

// One loaded scene: its tree of objects, its templates and its systems.
class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return engine_; }
    PhysicsWorld& physics() const { return *physics_; }
    RenderWorld& render() const { return *render_; }
    UiSystem& ui() const { return *ui_; }

    Object& CreateObject(std::string name, Object* parent = nullptr);
    // A template lives outside the tree: never updated, drawn or simulated.
    Object& CreateTemplate(std::string name);
    // Copies a template (or any object) as a new, active, top-level object.
    Object& Instantiate(const Object& original, Vec3 position, float rotationDeg);
    // Removes at the end of the frame, with its children; harmless twice.
    void Destroy(Object& obj);

    Object* Find(std::string_view name) const;
    // The single active instance of a script class: the earliest created when several are active.
    template <class T>
    T* FindActive() const {
        for (Script* s : scripts_)
            if (auto* t = dynamic_cast<T*>(s); t && s->object().activeInTree() && !s->object().destroyed())
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (Script* s : scripts_)
            if (auto* t = dynamic_cast<T*>(s)) out.push_back(t);
        return out;
    }
    const std::vector<Object*>& roots() const { return roots_; }
    size_t objectCount() const { return liveObjects_; }

    // Asks the engine to load another scene at the end of the frame.
    void LoadScene(std::string_view name);

    // Frame stages, called by the engine's frame loop in its fixed order.
    void StartPending();
    void UpdateScripts(float dt);
    void StepPhysics(float dt);
    void FlushDestroyed();

    // Starts a script now if it has not started; callbacks call this first.
    void EnsureStarted(Script& s);

    Object* Resolve(uint32_t index, uint32_t generation) const;

private:
    friend class Object;
    friend class Script;
    void Register(Object& obj);
    void RegisterScript(Script* s);
    void UnregisterScript(Script* s);
    void DestroyNow(Object* obj);
    Object& CloneTree(const Object& src, Object* parent);

    Engine& engine_;
    std::string name_;
    std::vector<std::unique_ptr<Object>> owned_;  // every object and template, by slot
    std::vector<uint32_t> generations_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Object*> roots_;
    std::vector<Script*> scripts_;  // creation order
    std::vector<Object*> pendingDestroy_;
    std::vector<Object*> destroyBatch_;  // the removals being carried out
    size_t liveObjects_ = 0;
    uint64_t nextCreation_ = 1;
    bool updating_ = false;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<RenderWorld> render_;
    std::unique_ptr<UiSystem> ui_;
};

}  // namespace engine
