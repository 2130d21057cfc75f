// Stand-ins for engine parts still being written on other branches (the SDL platform, canvas and
// rectangle layout), so the game links meanwhile. Each goes as soon as the real one is merged.
#include "engine/platform/platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

std::unique_ptr<Platform> Platform::Create(const PlatformOptions&, Log&, std::string& error) {
    error = "this build has no platform layer yet";
    return nullptr;
}

std::filesystem::path Platform::UserDataDir() {
    return {};
}

void Canvas::OnAttach() {}
void Canvas::OnDetach() {}
std::unique_ptr<Component> RectTransform::Clone() const {
    return nullptr;
}

}  // namespace engine
