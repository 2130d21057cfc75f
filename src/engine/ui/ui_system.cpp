// Placeholder until the pointer event system lands.
#include "engine/ui/ui_system.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void UiSystem::Layout(int, int) {}
void UiSystem::Dispatch(const std::vector<Input::RawPointer>&) {}
void UiSystem::ReleaseInactiveOwners() {}
Object* UiSystem::HitTest(Vec2) const { return nullptr; }
Object* UiSystem::Owner(int) const { return nullptr; }
void UiSystem::CollectDrawOrder(std::vector<Object*>&) const {}
Vec2 UiSystem::WorldToScreenPoint(const Camera*, Vec3 w, int, int) { return w.xy(); }
bool UiSystem::ScreenPointToLocalPointInRectangle(const RectTransform&, Vec2, const Camera*, int, int, Vec2&) {
    return false;
}
bool UiSystem::ScreenPointToWorldPointInRectangle(const RectTransform&, Vec2, const Camera*, int, int, Vec3&) {
    return false;
}

}  // namespace engine
