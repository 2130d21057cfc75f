#pragma once
#include <SDL.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/render/saved_pictures.h"

namespace engine {

struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool opaque = false;  // every pixel fully opaque: may be drawn without blending
    float scale = 1;      // text: pixels per canvas unit it was made at
    // Bands of rows whose columns x0..x1 are all opaque: copied without blending, the rest blended.
    using Span = SavedPictures::Span;
    std::vector<Span> cores;
    // On a GPU: bands of rows whose columns x0..x1 hold every pixel that is not see-through.
    std::vector<Span> inks;
};

// Textures made at the size they are drawn at, keyed by content and pixel size.
//
// A size never seen before is made at once when nothing of that content is cached at a similar size
// (within a quarter octave). Otherwise the similar texture is drawn slightly scaled until the new
// size has been asked for on a few draws in a row: an animated scale then costs no regeneration,
// and a picture that settles at a size soon gets a texture of exactly that size, which the software
// renderer blits far faster than a scaled one.
template <class K, class Hash = std::hash<K>>
class SizedTextureCache {
public:
    static constexpr int kStableDraws = 4;
    static constexpr double kKeepSeconds = 2.0;

    SizedTextureCache() = default;
    SizedTextureCache(const SizedTextureCache&) = delete;
    SizedTextureCache& operator=(const SizedTextureCache&) = delete;
    ~SizedTextureCache() { Clear(); }

    // Once per drawn frame; drops what has not been drawn for a while.
    void BeginDraw(double now) {
        ++draw_;
        now_ = now;
        if (now - lastSweep_ < 0.5 && exact_.size() < kSweepAbove) return;
        lastSweep_ = now;
        for (auto it = exact_.begin(); it != exact_.end();) {
            Entry& e = it->second;
            bool stale =
                e.lastDraw + 1 < draw_ && (now - e.lastTime > kKeepSeconds || exact_.size() > kHardCap);
            if (!stale) {
                ++it;
                continue;
            }
            if (e.tex.texture) {
                auto b = bucket_.find(BucketOf(it->first));
                if (b != bucket_.end() && b->second == &e) bucket_.erase(b);
                SDL_DestroyTexture(e.tex.texture);
            }
            it = exact_.erase(it);
        }
    }

    // The texture to draw `key` at w x h, or null when it cannot be made. `make(w, h, out)` fills
    // `out` and returns false on failure.
    template <class Make>
    const CachedTexture* Get(const K& key, int w, int h, Make&& make) {
        auto it = Touch(key, w, h);
        Entry& e = it->second;
        if (e.tex.texture) return &e.tex;
        if (e.failed) return nullptr;

        Full bk = BucketOf(it->first);
        auto b = bucket_.find(bk);
        if (b != bucket_.end() && e.streak < kStableDraws) {
            b->second->lastDraw = draw_;
            b->second->lastTime = now_;
            return &b->second->tex;
        }
        if (!make(w, h, e.tex) || !e.tex.texture) {
            e.tex = {};
            e.failed = true;
            return nullptr;
        }
        ++made_;
        if (b == bucket_.end()) bucket_.emplace(bk, &e);
        return &e.tex;
    }

    // Like Get, but makes nothing until this exact key and size has been asked for on a few draws
    // in a row, and never stands in a similar size: null means "not (yet) worth making".
    template <class Make>
    const CachedTexture* GetWhenSettled(const K& key, int w, int h, Make&& make) {
        Entry& e = Touch(key, w, h)->second;
        if (e.tex.texture) return &e.tex;
        if (e.failed || e.streak < kStableDraws) return nullptr;
        if (!make(w, h, e.tex) || !e.tex.texture) {
            e.tex = {};
            e.failed = true;
            return nullptr;
        }
        ++made_;
        return &e.tex;
    }

    // Whether Get would draw something for `key` at w x h (or know it cannot) without making it.
    bool Has(const K& key, int w, int h) {
        scratch_.key = key;
        scratch_.w = w;
        scratch_.h = h;
        auto it = exact_.find(scratch_);
        if (it != exact_.end() && (it->second.tex.texture || it->second.failed)) return true;
        return bucket_.count(BucketOf(scratch_)) > 0;
    }

    // The texture made for `key` at exactly w x h, if there is one; nothing is touched or made.
    const CachedTexture* Peek(const K& key, int w, int h) {
        scratch_.key = key;
        scratch_.w = w;
        scratch_.h = h;
        auto it = exact_.find(scratch_);
        return it != exact_.end() && it->second.tex.texture ? &it->second.tex : nullptr;
    }

    void Clear() {
        for (auto& [k, e] : exact_)
            if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
        exact_.clear();
        bucket_.clear();
    }

    // Textures made so far, for tests and benchmarks.
    uint64_t made() const { return made_; }
    size_t size() const { return exact_.size(); }

private:
    static constexpr size_t kSweepAbove = 2048;
    static constexpr size_t kHardCap = 4096;

    struct Full {
        K key{};
        int w = 0, h = 0;
        bool operator==(const Full&) const = default;
    };
    struct FullHash {
        size_t operator()(const Full& f) const {
            size_t h = Hash{}(f.key);
            h ^=
                static_cast<size_t>(static_cast<uint32_t>(f.w)) * 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
            h ^=
                static_cast<size_t>(static_cast<uint32_t>(f.h)) * 0xc2b2ae3d27d4eb4full + (h << 6) + (h >> 2);
            return h;
        }
    };
    struct Entry {
        CachedTexture tex;
        uint64_t lastDraw = 0;
        double lastTime = 0;
        int streak = 0;
        bool failed = false;
    };

    auto Touch(const K& key, int w, int h) {
        scratch_.key = key;
        scratch_.w = w;
        scratch_.h = h;
        auto it = exact_.find(scratch_);
        if (it == exact_.end()) it = exact_.emplace(scratch_, Entry{}).first;
        Entry& e = it->second;
        const bool sameDraw = e.lastDraw == draw_;
        const bool consecutive = e.lastDraw + 1 == draw_;
        e.lastDraw = draw_;
        e.lastTime = now_;
        if (!sameDraw) e.streak = consecutive ? e.streak + 1 : 1;
        return it;
    }

    // Sizes a quarter octave apart share a bucket.
    static int Quantise(int v) {
        return v < 1 ? -1 : static_cast<int>(std::lround(4.0 * std::log2(static_cast<double>(v))));
    }
    static Full BucketOf(const Full& f) { return {f.key, Quantise(f.w), Quantise(f.h)}; }

    std::unordered_map<Full, Entry, FullHash> exact_;
    std::unordered_map<Full, Entry*, FullHash> bucket_;  // a similar size that has a texture
    Full scratch_;
    uint64_t draw_ = 1;
    double now_ = 0, lastSweep_ = 0;
    uint64_t made_ = 0;
};

}  // namespace engine
