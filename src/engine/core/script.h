#pragma once
#include "engine/core/component.h"
#include "engine/core/input.h"

namespace engine {

class Collider;
class Engine;
class Input;
class Log;
class PrefsStore;

// Game behaviour attached to an object. Callbacks are empty unless a script overrides them; none
// reaches a script before its OnStart.
class Script : public Component {
public:
    virtual void OnStart() {}
    virtual void OnUpdate(float /*dt*/) {}
    virtual void OnContactBegin(Collider& /*other*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnDrag(const PointerEvent& /*e*/) {}
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}

    bool started() const { return started_; }
    // A script that takes pointer presses makes its object a pointer target.
    bool receivesPointer() const { return receivesPointer_; }

    // Shortcuts to the engine's services.
    PrefsStore& prefs() const;
    const Input& input() const;
    Log& log() const;

protected:
    void SetReceivesPointer(bool on) { receivesPointer_ = on; }
    void OnAttach() override;
    void OnDetach() override;

private:
    friend class Scene;
    bool started_ = false;
    bool receivesPointer_ = false;
};

}  // namespace engine
