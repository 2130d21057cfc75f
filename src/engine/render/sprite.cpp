#include "engine/render/sprite.h"

namespace engine {

Sprite SpriteLibrary::Register(SpriteInfo info) {
    infos_.push_back(std::move(info));
    return Sprite{static_cast<uint16_t>(infos_.size())};
}

Sprite SpriteLibrary::Find(std::string_view name) const {
    for (size_t i = 0; i < infos_.size(); ++i)
        if (infos_[i].name == name) return Sprite{static_cast<uint16_t>(i + 1)};
    return {};
}

const SpriteInfo* SpriteLibrary::Get(Sprite s) const {
    if (s.id == 0 || s.id > infos_.size()) return nullptr;
    return &infos_[s.id - 1];
}

bool SpriteLibrary::Render(Sprite s, int w, int h, Bitmap& out) const {
    const SpriteInfo* info = Get(s);
    if (!info || w <= 0 || h <= 0 || !info->generate) return false;
    out.Resize(w, h);
    info->generate(out);
    return true;
}

}  // namespace engine
