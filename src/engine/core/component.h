#pragma once
#include <memory>

namespace engine {

class Object;
class Scene;

// Anything attached to an object. Engine components (bodies, renderers, UI parts) and scripts alike.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Object& object() const { return *object_; }
    Scene& scene() const;
    bool enabled() const { return enabled_; }
    // Setting the value it already has costs nothing.
    void SetEnabled(bool e);

    // Copies the component for Instantiate; components that cannot be copied return null.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

protected:
    friend class Object;
    friend class Scene;
    // The object joined a scene's tree (not a template); systems register the component here.
    virtual void OnAttach() {}
    // The object is being removed; called before destruction while the scene is still alive.
    virtual void OnDetach() {}
    // The object became active or inactive in the tree.
    virtual void OnActiveChanged(bool /*activeInTree*/) {}
    virtual void OnEnabledChanged() {}
    void CopyBaseFrom(const Component& other) { enabled_ = other.enabled_; }
    // The copy of a component made from its definition `Def`: what every such Clone starts with.
    template <class Def, class T>
    static std::unique_ptr<T> CloneFromDef(const T& self) {
        auto c = std::make_unique<T>(static_cast<const Def&>(self));
        static_cast<Component&>(*c).CopyBaseFrom(self);
        return c;
    }

private:
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool attached_ = false;
};

// A setting read only when the component starts (or is made in the physics engine) was changed
// later: the change cannot take effect. Stops a debug build; otherwise logs it, once per `reported`
// flag, and the caller puts the value back.
void RefuseLateChange(const Component& c, const char* setting, bool& reported);

}  // namespace engine
