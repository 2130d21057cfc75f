#include "engine/render/sprite_renderer.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

void SpriteRenderer::OnAttach() {
    scene().render().sprites.push_back(this);
}
void SpriteRenderer::OnDetach() {
    RenderWorld::Remove(scene().render().sprites, this);
}

}  // namespace engine
