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
class AudioWorld;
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
    AudioWorld& audio() const { return *audio_; }
    UiSystem& ui() const { return *ui_; }

    Object& CreateObject(std::string name, Object* parent = nullptr);
    // A template lives outside the tree: never updated, drawn or simulated.
    Object& CreateTemplate(std::string name);
    // Copies a template (or any object) as a new, active, top-level object.
    Object& Instantiate(const Object& original, Vec3 position, float rotationDeg);
    // Removes at the end of the frame, with its children; harmless twice.
    void Destroy(Object& obj);

    Object* Find(std::string_view name) const;
    // The scripts of one class (and its subclasses), in creation order: a view of a list the scene
    // keeps up to date, so looking never scans or allocates. Scripts created while iterating are
    // not visited.
    template <class T>
    class ScriptsOf {
    public:
        class iterator {
        public:
            iterator(const std::vector<void*>* v, size_t i) : v_(v), i_(i) {}
            T* operator*() const { return static_cast<T*>((*v_)[i_]); }
            iterator& operator++() {
                ++i_;
                return *this;
            }
            bool operator!=(const iterator& o) const { return i_ != o.i_; }
            bool operator==(const iterator& o) const { return i_ == o.i_; }

        private:
            const std::vector<void*>* v_;
            size_t i_;
        };
        explicit ScriptsOf(const std::vector<void*>& v) : v_(&v), n_(v.size()) {}
        iterator begin() const { return {v_, 0}; }
        iterator end() const { return {v_, n_}; }
        size_t size() const { return n_; }
        bool empty() const { return n_ == 0; }
        T* operator[](size_t i) const { return static_cast<T*>((*v_)[i]); }
        T* front() const { return (*this)[0]; }

    private:
        const std::vector<void*>* v_;
        size_t n_;
    };

    // The single active instance of a script class: the earliest created when several are active.
    template <class T>
    T* FindActive() const {
        for (void* p : Typed(TypeSlot<T>(), &CastTo<T>)) {
            T* t = static_cast<T*>(p);
            const Object& o = static_cast<const Script*>(t)->object();
            if (o.activeInTree() && !o.destroyed()) return t;
        }
        return nullptr;
    }
    template <class T>
    ScriptsOf<T> FindAll() const {
        return ScriptsOf<T>(Typed(TypeSlot<T>(), &CastTo<T>));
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
    // One list per script class asked about, filled on first use and kept current by
    // RegisterScript and UnregisterScript.
    using Cast = void* (*)(Script*);
    struct Registry {
        Cast cast = nullptr;
        std::vector<void*> typed;      // the cast pointers, what FindAll hands out
        std::vector<Script*> scripts;  // the same scripts, for removal
    };
    static size_t NextTypeSlot();
    template <class T>
    static size_t TypeSlot() {
        static const size_t slot = NextTypeSlot();
        return slot;
    }
    template <class T>
    static void* CastTo(Script* s) {
        return dynamic_cast<T*>(s);
    }
    const std::vector<void*>& Typed(size_t slot, Cast cast) const;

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
    size_t startedUpTo_ = 0;        // scripts_ before this index have all started: StartPending skips them
    mutable std::vector<Registry> registries_;  // by TypeSlot
    std::vector<Object*> pendingDestroy_;
    std::vector<Object*> destroyBatch_;  // the removals being carried out
    size_t liveObjects_ = 0;
    uint64_t nextCreation_ = 1;
    bool updating_ = false;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<RenderWorld> render_;
    std::unique_ptr<AudioWorld> audio_;
    std::unique_ptr<UiSystem> ui_;
};

}  // namespace engine
