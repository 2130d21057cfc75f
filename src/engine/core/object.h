#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Scene;
class Object;

// A reference to an object that may be removed: reads as none once the object is gone.
class ObjectHandle {
public:
    ObjectHandle() = default;
    Object* get() const;
    explicit operator bool() const { return get() != nullptr; }
    Object* operator->() const { return get(); }
    bool operator==(const ObjectHandle&) const = default;

private:
    friend class Object;
    friend class Scene;
    const Scene* scene_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// A scene object: name, tag, layer, active flag, transform, components, parent and children.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInTree() const { return activeInTree_; }
    void SetActive(bool active);

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    // Reparents; with keepWorld the object stays where it is on screen.
    void SetParent(Object* parent, bool keepWorld = false);

    // Transform: rotation in degrees about z, counter-clockwise positive.
    Vec3 localPosition() const { return localPosition_; }
    float localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(float deg);
    void SetLocalScale(Vec3 s);

    // A top-level object's world position is its own: no transform to compose.
    Vec3 position() const { return parent_ ? ComposedPosition() : localPosition_; }
    void SetPosition(Vec3 p);
    float rotation() const;
    void SetRotation(float deg);
    void SetEulerAngles(Vec3 e) { SetRotation(e.z); }
    Vec2 up() const { return UpFromAngle(rotation()); }
    Vec2 lossyScale() const;
    const Affine2& localToWorld() const;
    Vec2 TransformPoint(Vec2 local) const { return localToWorld().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const;
    // Grows whenever this object's world transform may have changed (its own or an ancestor's move).
    uint32_t transformVersion() const { return transformVersion_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T, class... Args>
    T& AddScript(Args&&... args) {
        return AddComponent<T>(std::forward<Args>(args)...);
    }
    template <class T>
    T* GetComponent() const {
        // Scripts ask the same few questions every frame, and a dynamic_cast costs hundreds of
        // instructions: the last answers are kept, misses included, until a component is added.
        const void* key = &kLookupKey<std::remove_cv_t<T>>;
        for (const Lookup& l : lookups_)
            if (l.key == key) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (const auto& c : components_)
            if ((found = dynamic_cast<T*>(c.get()))) break;
        lookups_[nextLookup_] = {key, const_cast<std::remove_cv_t<T>*>(found)};
        nextLookup_ = (nextLookup_ + 1) % kLookups;
        return found;
    }
    // This object's component or, failing that, the nearest ancestor's.
    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (Object* ch : children_)
            if (T* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Scene& scene() const { return *scene_; }
    bool isTemplate() const { return isTemplate_; }
    bool destroyed() const { return destroyed_; }
    ObjectHandle handle() const;
    uint64_t creationIndex() const { return creationIndex_; }

private:
    friend class Scene;
    Object(Scene& scene, std::string name, bool isTemplate);
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    void MarkTransformDirty();
    Vec3 ComposedPosition() const;

    static constexpr size_t kTypicalComponents = 4;
    // One distinct address per component class asked for.
    template <class T>
    static constexpr char kLookupKey = 0;
    struct Lookup {
        const void* key = nullptr;
        void* found = nullptr;
    };
    static constexpr uint8_t kLookups = 4;
    void ForgetLookups() const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInTree_ = true;
    mutable bool copyChecked_ = false;  // Instantiate has looked for parts that cannot be copied
    bool isTemplate_ = false;
    bool destroyed_ = false;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPosition_;
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    mutable Affine2 world_;
    mutable bool worldDirty_ = true;
    uint32_t transformVersion_ = 1;

    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    uint64_t creationIndex_ = 0;
    mutable Lookup lookups_[kLookups];
    mutable uint8_t nextLookup_ = 0;
};

}  // namespace engine
