#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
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

// A font file's bytes: mapped from the file where the system allows, so that only the tables and
// glyphs in use are ever read, else read whole.
class FontBytes {
public:
    FontBytes() = default;
    ~FontBytes();
    FontBytes(FontBytes&& other) noexcept;
    FontBytes& operator=(FontBytes&& other) noexcept;
    // False with `error` set when the file cannot be read; then empty.
    bool Open(const std::filesystem::path& file, std::string& error);
    const char* data() const { return map_ ? static_cast<const char*>(map_) : read_.data(); }
    // Tells this file apart from any other or a later version of it (size, time, file); empty
    // when the file was read without being looked at.
    const std::string& identity() const { return identity_; }
    size_t size() const { return map_ ? mapped_ : read_.size(); }
    bool empty() const { return size() == 0; }

private:
    void Release();
    void* map_ = nullptr;
    size_t mapped_ = 0;
    std::vector<char> read_;
    std::string identity_;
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
        bool operator==(const Style&) const = default;
    };
    // The text block at `pixelsPerUnit`; its size in canvas units is texture size / scale.
    // Null for empty text or when no font could be loaded.
    const CachedTexture* Get(const std::string& text, const Style& style, float pixelsPerUnit);

    // Texts a frame is about to ask Get for: laid out and rasterised on the set-up's thread once it
    // is done, so that Get has only their textures to make. Only before the first text is asked for;
    // EndAhead joins the thread and drops what was not asked for.
    struct Ahead {
        std::string text;
        Style style;
        float pixelsPerUnit;
    };
    void MakeAhead(std::vector<Ahead> texts);
    void EndAhead();
    // Texts made ahead are read from `saved` when it holds them, and kept there once made. Called
    // before the first MakeAhead: the set-up's thread reads it only once texts are posted.
    void KeepFirstTexts(SavedPictures saved) { saved_ = std::move(saved); }

    uint64_t made() const { return cache_.made(); }
    bool empty() const { return cache_.size() == 0; }

private:
    // A text block's pixels, ARGB8888.
    struct Raster {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
    };
    struct AheadRaster {
        TextKey key;
        Style style;
        int px;
        Raster raster;
        bool ok = false;
    };
    // Where every text's size comes from: the base font's pixel size, the key that goes with it.
    static int PixelSize(const Style& style, float pixelsPerUnit);
    static void FillKey(TextKey& key, const std::string& text, const Style& style);
    // Off the main thread fonts that fail to open say nothing: the text is made again where asked for.
    TTF_Font* Font(int px, bool bold, int outline, bool quiet = false);
    // The font library started and the font files read, with their first face opened once: what the
    // first text would otherwise wait for. Off the way to the first frame where there are threads.
    void SetUp();
    // Waits for SetUp and passes on what it had to say.
    void Ready();
    // Reads the font files of the data folder; notes warnings when they are not there.
    void LoadFontFiles();
    bool Make(const TextKey& key, const Style& style, int px, CachedTexture& out);
    bool Rasterise(const TextKey& key, const Style& style, int px, Raster& out, bool quiet);
    // On the set-up's thread: waits for texts to make ahead, or for word that none will come.
    void AwaitAhead();
    // What a text's pixels depend on besides itself: the font library's build and the font files;
    // empty when one of them cannot be told apart.
    std::string TextBuild() const;
    SavedPictures saved_{{}, {}};

    SDL_Renderer* renderer_;
    Log& log_;
    bool ttfReady_ = false;
    bool warned_ = false;
    std::thread setUp_;
    std::mutex aheadMutex_;
    std::condition_variable aheadPosted_;
    bool aheadClosed_ = false;  // Ready has been called: nothing more is made ahead
    std::vector<AheadRaster> ahead_;
    // What SetUp had to say, for the log once it has finished.
    std::string initWarning_;
    std::vector<std::string> fileWarnings_;
    // The fonts' files, whole: every open size reads them from memory.
    FontBytes regularFont_, boldFont_;
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts_;
    SizedTextureCache<TextKey, TextKeyHash> cache_;
    TextKey scratchKey_;
    std::vector<TextRun> runs_;
    Raster raster_;
};

}  // namespace engine
