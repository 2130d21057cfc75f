#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

// Draws trail ribbons for the software renderer. SDL's software triangles make a temporary surface
// for every blended triangle, which costs milliseconds for a few trails; here each run of ribbon is
// filled on the CPU into a region of one streaming texture and drawn with a single blended copy.
class RibbonRaster {
public:
    explicit RibbonRaster(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~RibbonRaster();
    RibbonRaster(const RibbonRaster&) = delete;
    RibbonRaster& operator=(const RibbonRaster&) = delete;

    // Forgets last frame's regions.
    void BeginFrame() { shelfX_ = shelfY_ = shelfH_ = 0; }
    void Drop();

    // `v` holds two vertices per ribbon point (left, right), in SDL pixels, as for SDL_RenderGeometry
    // with the triangles (2i, 2i+1, 2i+2) and (2i+1, 2i+3, 2i+2). Falls back to SDL's own triangles
    // for what does not fit.
    void Draw(const std::vector<SDL_Vertex>& v, const SDL_Rect& clip);

    static constexpr int kAtlasSize = 1024;

private:
    bool Alloc(int w, int h, SDL_Rect& out);
    void DrawRun(const std::vector<SDL_Vertex>& v, int firstPoint, int lastPoint, const SDL_Rect& clip);
    void Fallback(const std::vector<SDL_Vertex>& v, int firstPoint, int lastPoint);

    SDL_Renderer* renderer_;
    SDL_Texture* atlas_ = nullptr;
    bool atlasFailed_ = false;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    std::vector<int> indices_;
};

// Fills a triangle into straight-alpha ARGB pixels (`stride` pixels a row) whose top-left lies at
// (ox, oy) on screen, keeping the more opaque colour where triangles meet, so that a ribbon's seams
// never darken. Pixels whose centres lie inside are filled, within `w` x `h`.
void FillTriangle(uint32_t* pixels, int stride, int ox, int oy, int w, int h, const SDL_Vertex& a,
                  const SDL_Vertex& b, const SDL_Vertex& c);

}  // namespace engine
