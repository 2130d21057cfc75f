#include "engine/core/component.h"

#include <cassert>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"

namespace engine {

void RefuseLateChange(const Component& c, const char* setting, bool& reported) {
    if (!reported) {
        reported = true;
        c.scene().engine().log().Error(
            std::string(setting) + " of \"" + c.object().name() +
            "\" changed after it started; a change cannot take effect and is undone");
    }
    assert(!"a setting that is only read at creation was changed after start");
}

Scene& Component::scene() const {
    return object_->scene();
}

void Component::SetEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    if (attached_) OnEnabledChanged();
}

PrefsStore& Script::prefs() const {
    return scene().engine().prefs();
}
const Input& Script::input() const {
    return scene().engine().input();
}
Log& Script::log() const {
    return scene().engine().log();
}

void Script::OnAttach() {
    scene().RegisterScript(this);
}
void Script::OnDetach() {
    scene().UnregisterScript(this);
}

}  // namespace engine
