#include "engine/platform/ribbon_raster.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Points per run: small runs keep each region close to the ribbon's own area.
constexpr int kRunPoints = 12;

}  // namespace

void FillTriangle(uint32_t* pixels, int stride, int ox, int oy, int w, int h, const SDL_Vertex& a,
                  const SDL_Vertex& b, const SDL_Vertex& c) {
    const float x0 = a.position.x - static_cast<float>(ox), y0 = a.position.y - static_cast<float>(oy);
    const float x1 = b.position.x - static_cast<float>(ox), y1 = b.position.y - static_cast<float>(oy);
    const float x2 = c.position.x - static_cast<float>(ox), y2 = c.position.y - static_cast<float>(oy);
    const float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (!(std::fabs(area) > 1e-6f)) return;
    const float inv = 1.f / area;
    int top = std::max(0, static_cast<int>(std::floor(std::min({y0, y1, y2}))));
    int bottom = std::min(h - 1, static_cast<int>(std::ceil(std::max({y0, y1, y2}))));
    int left = std::max(0, static_cast<int>(std::floor(std::min({x0, x1, x2}))));
    int right = std::min(w - 1, static_cast<int>(std::ceil(std::max({x0, x1, x2}))));
    if (top > bottom || left > right) return;

    // Barycentric weights of b and c, linear in x and y.
    const float dbx = (y2 - y0) * inv, dby = -(x2 - x0) * inv;
    const float dcx = -(y1 - y0) * inv, dcy = (x1 - x0) * inv;
    const float ca[4] = {static_cast<float>(a.color.a), static_cast<float>(a.color.r),
                         static_cast<float>(a.color.g), static_cast<float>(a.color.b)};
    const float cb[4] = {static_cast<float>(b.color.a), static_cast<float>(b.color.r),
                         static_cast<float>(b.color.g), static_cast<float>(b.color.b)};
    const float cc[4] = {static_cast<float>(c.color.a), static_cast<float>(c.color.r),
                         static_cast<float>(c.color.g), static_cast<float>(c.color.b)};
    constexpr float kEps = -1e-5f;
    for (int y = top; y <= bottom; ++y) {
        const float py = static_cast<float>(y) + 0.5f - y0;
        // The span where all three weights are >= 0, solved per edge.
        float lo = static_cast<float>(left), hi = static_cast<float>(right) + 1.f;
        auto clipSpan = [&](float w0, float dwdx) {
            // w(px) = w0 + dwdx * px >= 0, px measured from x0.
            if (dwdx > 0) {
                lo = std::max(lo, x0 - w0 / dwdx);
            } else if (dwdx < 0) {
                hi = std::min(hi, x0 - w0 / dwdx);
            } else if (w0 < kEps) {
                hi = lo - 1;
            }
        };
        const float wb0 = dby * py, wc0 = dcy * py;
        clipSpan(wb0, dbx);
        clipSpan(wc0, dcx);
        clipSpan(1.f - wb0 - wc0, -dbx - dcx);
        int xs = std::max(left, static_cast<int>(std::ceil(lo - 0.5f)));
        int xe = std::min(right, static_cast<int>(std::ceil(hi - 0.5f)) - 1);
        uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
        for (int x = xs; x <= xe; ++x) {
            const float px = static_cast<float>(x) + 0.5f - x0;
            float wb = std::clamp(wb0 + dbx * px, 0.f, 1.f), wc = std::clamp(wc0 + dcx * px, 0.f, 1.f);
            float wa = std::max(0.f, 1.f - wb - wc);
            auto ch = [&](int i) { return ca[i] * wa + cb[i] * wb + cc[i] * wc; };
            auto alpha = static_cast<uint32_t>(std::clamp(ch(0) + 0.5f, 0.f, 255.f));
            if (alpha == 0 || alpha <= (row[x] >> 24)) continue;
            row[x] = alpha << 24 | static_cast<uint32_t>(std::clamp(ch(1) + 0.5f, 0.f, 255.f)) << 16 |
                     static_cast<uint32_t>(std::clamp(ch(2) + 0.5f, 0.f, 255.f)) << 8 |
                     static_cast<uint32_t>(std::clamp(ch(3) + 0.5f, 0.f, 255.f));
        }
    }
}

RibbonRaster::~RibbonRaster() {
    Drop();
}

void RibbonRaster::Drop() {
    if (atlas_) SDL_DestroyTexture(atlas_);
    atlas_ = nullptr;
    atlasFailed_ = false;
    BeginFrame();
}

bool RibbonRaster::Alloc(int w, int h, SDL_Rect& out) {
    if (w > kAtlasSize || h > kAtlasSize) return false;
    if (!atlas_ && !atlasFailed_) {
        atlas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   kAtlasSize, kAtlasSize);
        atlasFailed_ = !atlas_;
        if (atlas_) {
            SDL_SetTextureBlendMode(atlas_, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(atlas_, SDL_ScaleModeNearest);
        }
    }
    if (!atlas_) return false;
    // Shelves: left to right, then a new row under the tallest so far.
    if (shelfX_ + w > kAtlasSize) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h > kAtlasSize) return false;
    out = {shelfX_, shelfY_, w, h};
    shelfX_ += w;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

void RibbonRaster::Draw(const std::vector<SDL_Vertex>& v, const SDL_Rect& clip) {
    const int points = static_cast<int>(v.size() / 2);
    for (int first = 0; first + 1 < points; first += kRunPoints - 1)
        DrawRun(v, first, std::min(points - 1, first + kRunPoints - 1), clip);
}

void RibbonRaster::DrawRun(const std::vector<SDL_Vertex>& v, int firstPoint, int lastPoint,
                           const SDL_Rect& clip) {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 2 * firstPoint; i < 2 * lastPoint + 2; ++i) {
        minX = std::min(minX, v[static_cast<size_t>(i)].position.x);
        maxX = std::max(maxX, v[static_cast<size_t>(i)].position.x);
        minY = std::min(minY, v[static_cast<size_t>(i)].position.y);
        maxY = std::max(maxY, v[static_cast<size_t>(i)].position.y);
    }
    if (!std::isfinite(minX + maxX + minY + maxY)) return;
    // Only the part on screen is filled.
    int x0 = std::max(clip.x, static_cast<int>(std::floor(minX)));
    int y0 = std::max(clip.y, static_cast<int>(std::floor(minY)));
    int x1 = std::min(clip.x + clip.w, static_cast<int>(std::ceil(maxX)) + 1);
    int y1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(maxY)) + 1);
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect region;
    if (!Alloc(x1 - x0, y1 - y0, region)) {
        Fallback(v, firstPoint, lastPoint);
        return;
    }
    void* raw = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(atlas_, &region, &raw, &pitch) != 0) {
        Fallback(v, firstPoint, lastPoint);
        return;
    }
    auto* px = static_cast<uint32_t*>(raw);
    const int stride = pitch / 4;
    for (int y = 0; y < region.h; ++y) std::fill_n(px + static_cast<ptrdiff_t>(y) * stride, region.w, 0u);
    for (int i = firstPoint; i < lastPoint; ++i) {
        const auto k = static_cast<size_t>(2 * i);
        FillTriangle(px, stride, x0, y0, region.w, region.h, v[k], v[k + 1], v[k + 2]);
        FillTriangle(px, stride, x0, y0, region.w, region.h, v[k + 1], v[k + 3], v[k + 2]);
    }
    SDL_UnlockTexture(atlas_);
    SDL_Rect dst{x0, y0, region.w, region.h};
    SDL_RenderCopy(renderer_, atlas_, &region, &dst);
}

void RibbonRaster::Fallback(const std::vector<SDL_Vertex>& v, int firstPoint, int lastPoint) {
    indices_.clear();
    for (int i = firstPoint; i < lastPoint; ++i) {
        int k = 2 * i;
        indices_.insert(indices_.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

}  // namespace engine
