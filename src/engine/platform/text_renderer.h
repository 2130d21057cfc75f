#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/rich_text.h"
#include "engine/platform/texture_cache.h"

namespace engine {

class Log;

// What a label's texture depends on. Its alpha is left out: fades are drawn with the texture's alpha.
struct TextKey {
    std::string text;
    float fontSize = 0;
    float wrapWidth = 0;  // canvas units; 0 = no wrapping
    float outline = 0;
    uint32_t rgb = 0;
    uint32_t outlineRgba = 0;
    uint8_t flags = 0;  // bold, rich text, alignment
    bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
    size_t operator()(const TextKey& k) const;
};

// Lays out and rasterises label text with SDL_ttf, one texture per distinct content and size.
class TextRenderer {
public:
    enum class Align { Left, Center, Right };

    TextRenderer(SDL_Renderer* renderer, Log& log);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    void BeginDraw(double now) { cache_.BeginDraw(now); }
    void Clear();

    struct Style {
        float fontSize = 36;  // canvas units
        bool bold = false;
        bool richText = false;
        Align align = Align::Center;
        Color color = Color::White();
        float outline = 0;  // canvas units
        Color outlineColor{0, 0, 0, 0.8f};
        float wrapWidth = 0;  // canvas units
    };
    // The text block at `pixelsPerUnit`; its size in canvas units is texture size / scale.
    // Null for empty text or when no font could be loaded.
    const CachedTexture* Get(const std::string& text, const Style& style, float pixelsPerUnit);

    uint64_t made() const { return cache_.made(); }

private:
    TTF_Font* Font(int px, bool bold, int outline);
    // The font library started and the font files read, with their first face opened once: what the
    // first text would otherwise wait for. Off the way to the first frame where there are threads.
    void SetUp();
    // Waits for SetUp and passes on what it had to say.
    void Ready();
    // Reads the font files of the data folder; notes warnings when they are not there.
    void LoadFontFiles();
    bool Make(const TextKey& key, const Style& style, float scale, CachedTexture& out);

    SDL_Renderer* renderer_;
    Log& log_;
    bool ttfReady_ = false;
    bool warned_ = false;
    std::thread setUp_;
    // What SetUp had to say, for the log once it has finished.
    std::string initWarning_;
    std::vector<std::string> fileWarnings_;
    // The fonts' files, whole: every open size reads them from memory.
    std::vector<char> regularFont_, boldFont_;
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
    SizedTextureCache<TextKey, TextKeyHash> cache_;
    TextKey scratchKey_;
    std::vector<TextRun> runs_;
    std::vector<uint32_t> pixels_;
};

}  // namespace engine
