/*
 * Turns label text into SDL textures: styled runs are broken into lines, blended glyph by glyph
 * into an ARGB8888 array in memory, then uploaded and cached by content and pixel size. The
 * constructor gets the font library and font files loaded, on a thread of its own except under
 * Emscripten, and that thread can then rasterise texts posted by MakeAhead. A cache miss leads to
 * Make, which first calls Ready to join the thread, then takes a raster made ahead or builds one.
 * Posting therefore helps only before the first Ready. Textures are created in Make alone, so the
 * thread never uses the renderer.
 */
#include "engine/platform/text_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/log.h"
#include "engine/io/read_file.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/ttf_functions.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
// Open maps under this macro and Release unmaps under it, so the two have to stay in step.
#define CC_MAP_FONTS 1
#endif

namespace engine {
namespace {

// Clamps, then rounds, so (1, 0.5, 0) gives 0xFF8000. Colours that round to the same bytes share a
// key and so a texture.
uint32_t PackRgb(Color c) {
    auto ch = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}
// Alpha goes in the low byte, unlike the ARGB pixels: (1, 0.5, 0, 0.8) gives 0xFF8000CC. The
// result is used only in keys.
uint32_t PackRgba(Color c) {
    return PackRgb(c) << 8 | static_cast<uint32_t>(std::lround(std::clamp(c.a, 0.f, 1.f) * 255.f));
}

// Straight-alpha "over" of a white glyph coverage tinted `c` into an ARGB8888 pixel.
void Over(uint32_t& dst, float coverage, Color c) {
    float sa = coverage * c.a;
    // Leaving here also keeps oa above zero for the division in mix.
    if (sa <= 0) return;
    float da = static_cast<float>(dst >> 24) / 255.f;
    // White at coverage 0.5 over a black pixel of alpha 0.8 gives oa = 0.5 + 0.8 * 0.5 = 0.9, and
    // each channel is 0.5 / 0.9 = 0.556, stored as 142. The division is needed because stored
    // colours are not multiplied by their alpha.
    float oa = sa + da * (1 - sa);
    auto mix = [&](float sc, int shift) {
        float dc = static_cast<float>((dst >> shift) & 0xff) / 255.f;
        float v = (sc * sa + dc * da * (1 - sa)) / oa;
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)) << shift;
    };
    dst = static_cast<uint32_t>(std::lround(oa * 255.f)) << 24 | mix(c.r, 16) | mix(c.g, 8) | mix(c.b, 0);
}

// A stretch of one line that comes from a single run; `run` indexes runs_. A run that wraps yields
// a piece on each line it reaches. x and w are filled in by the measuring step, x counted from the
// line's own start.
struct Piece {
    size_t run;
    std::string text;
    int x = 0, w = 0;
};
// `ascent` is the distance from the line's top to the baseline that pieces of different sizes
// share.
struct Line {
    std::vector<Piece> pieces;
    int width = 0, ascent = 0, height = 0;
};

}  // namespace

// Takes in exactly the fields that operator== compares. Hashing anything it does not compare would
// make equal keys miss each other. The pixel size is not part of the key; Get hands it to the
// cache separately.
size_t TextKeyHash::operator()(const TextKey& k) const {
    size_t h = std::hash<std::string>{}(k.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<float>{}(k.fontSize));
    mix(std::hash<float>{}(k.wrapWidth));
    mix(std::hash<float>{}(k.outline));
    mix(k.rgb);
    mix(k.outlineRgba);
    mix(k.flags);
    return h;
}

// The thread is started in the body, not in the initialiser list, because it uses members declared
// after setUp_, such as the mutex and the condition variable.
TextRenderer::TextRenderer(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {
#ifdef __EMSCRIPTEN__
    SetUp();
    Ready();
#else
    // Nothing else touches the font library or these members until Ready has joined it.
    setUp_ = std::thread([this] {
        SetUp();
        AwaitAhead();
    });
#endif
}

// Order matters: Ready wakes and joins the thread, since destroying a joinable std::thread ends
// the program, and the fonts have to be closed before the library quits.
TextRenderer::~TextRenderer() {
    Ready();
    Clear();
    if (ttfReady_) ttf::fn.Quit();
}

// Failures are stored, not logged, because this can run off the main thread. An early return
// leaves ttfReady_ false or regularFont_ empty, and Font answers null for both.
void TextRenderer::SetUp() {
    if (std::string error; !ttf::Load(error)) {
        initWarning_ = "Text is not drawn: the font library cannot be loaded: " + error;
        return;
    }
    ttfReady_ = ttf::fn.Init() == 0;
    if (!ttfReady_) {
        initWarning_ = std::string("Text is not drawn: ") + TTF_GetError();
        return;
    }
    LoadFontFiles();
    if (regularFont_.empty()) return;
    // The first face opened and a glyph drawn pages in the font library's code and the file's tables.
    TTF_Font* f = ttf::fn.OpenFontRW(
        SDL_RWFromConstMem(regularFont_.data(), static_cast<int>(regularFont_.size())), 1, 32);
    if (!f) return;  // Font warns when it is asked for one
    if (SDL_Surface* s = ttf::fn.RenderUTF8_Blended(f, "Ag", SDL_Color{255, 255, 255, 255}))
        SDL_FreeSurface(s);
    // This face never enters fonts_, so nothing else would close it.
    ttf::fn.CloseFont(f);
}

void TextRenderer::AwaitAhead() {
    {
        std::unique_lock lock(aheadMutex_);
        // The predicate is tested before sleeping, so a list posted while SetUp was still running
        // is picked up at once.
        aheadPosted_.wait(lock, [this] { return aheadClosed_ || !ahead_.empty(); });
        // Only an empty list ends the work here. If texts were posted and Ready has closed the
        // list since, they are still made, and Ready waits for them.
        if (ahead_.empty()) return;
    }
    // Anything to say about the fonts is said where the first text is made, on the main thread.
    if (!ttfReady_ || regularFont_.empty() || !fileWarnings_.empty()) return;
    // An empty build means that the fonts or the library cannot be identified, or that saving is
    // off; name then stays empty below and nothing is loaded or saved.
    const std::string build = saved_.enabled() ? TextBuild() : std::string();
    std::string key, name;
    bool added = false;
    for (AheadRaster& a : ahead_) {
        name.clear();
        if (!build.empty()) {
            // Everything the pixels are made from, in one string: the text, its style and size, the fonts.
            const TextKey& k = a.key;
            // Fixed-size fields go in as raw bytes and the text, whose length varies, goes last,
            // so one field cannot run into another and make two different texts share a key.
            const float numbers[] = {k.fontSize, k.wrapWidth, k.outline};
            key.assign(build);
            key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
            key.append(reinterpret_cast<const char*>(&k.rgb), sizeof k.rgb);
            key.append(reinterpret_cast<const char*>(&k.outlineRgba), sizeof k.outlineRgba);
            key.append(reinterpret_cast<const char*>(&k.flags), sizeof k.flags);
            key.append(reinterpret_cast<const char*>(&a.px), sizeof a.px);
            key.append(k.text);
            name = SavedPictures::NameFor("text", key);
        }
        SavedPictures::Picture p;
        if (!name.empty() && saved_.Load(name, 0, 0, 't', p)) {
            a.raster = {std::move(p.argb), p.w, p.h};
            a.ok = true;
            continue;
        }
        // On failure ok stays false, so Make passes this entry over and rasterises the text
        // itself, this time with warnings.
        a.ok = Rasterise(a.key, a.style, a.px, a.raster, true);
        if (a.ok && !name.empty()) {
            p.w = a.raster.w;
            p.h = a.raster.h;
            // Copied, not moved: Make still needs the raster's pixels for the texture.
            p.argb = a.raster.pixels;
            saved_.Save(name, 't', p, true);
            added = true;
        }
    }
    if (added) saved_.Prune();
}

// An identity is empty when the file was read whole instead of mapped. A changed font could then
// go unnoticed, so the empty result keeps such texts out of the saved pictures.
std::string TextRenderer::TextBuild() const {
    if (regularFont_.identity().empty() || (!boldFont_.empty() && boldFont_.identity().empty())) return {};
    // Where the font library is part of the program, the program's own build covers it.
    const std::string library = SavedPictures::LibraryIdentity({"libSDL2_ttf", "libfreetype", "libharfbuzz"});
    return library + "|" + regularFont_.identity() + "|" + boldFont_.identity() + "|";
}

void TextRenderer::MakeAhead(std::vector<Ahead> texts) {
    std::vector<AheadRaster> list;
    for (const Ahead& t : texts) {
        // The same tests as in Get, so nothing is made that Get would refuse. Written as `!(x >
        // 0)`, they turn away NaN as well as zero and negatives.
        if (t.text.empty() || !(t.style.fontSize > 0) || !(t.pixelsPerUnit > 0) ||
            !std::isfinite(t.pixelsPerUnit))
            continue;
        // Size and key come from the same helpers Get uses; Make finds the raster by comparing
        // them.
        AheadRaster a{{}, t.style, PixelSize(t.style, t.pixelsPerUnit), {}, false};
        FillKey(a.key, t.text, t.style);
        // Make hands out the first match, so a duplicate would be wasted work. The style is
        // compared too because the key leaves out the colour's alpha: styles that differ only
        // there have equal keys but both stay in the list.
        bool seen = false;
        for (const AheadRaster& b : list)
            seen = seen || (b.px == a.px && b.key == a.key && b.style == a.style);
        if (!seen) list.push_back(std::move(a));
    }
    if (list.empty()) return;
    {
        std::lock_guard lock(aheadMutex_);
        // Tested under the same lock that Ready takes to close the list, so nothing is posted once
        // the thread has been told to leave.
        if (aheadClosed_ || !setUp_.joinable()) return;
        ahead_ = std::move(list);
    }
    aheadPosted_.notify_all();
}

void TextRenderer::EndAhead() {
    {
        std::lock_guard lock(aheadMutex_);
        // With nothing posted there is nothing to drop, and returning here avoids waiting for a
        // set-up that may still be running.
        if (ahead_.empty()) return;
    }
    // The thread walks ahead_ without holding the lock, so it has to be joined before the list is
    // cleared.
    Ready();
    ahead_.clear();
}

// Cheap to call again: after the first time there is no thread to join and no warning left. Make
// relies on this and calls it for each texture.
void TextRenderer::Ready() {
    {
        std::lock_guard lock(aheadMutex_);
        // Set under the mutex so that the change cannot fall between the thread's test of the flag
        // and its going to sleep, which would lose the wake-up and hang the join.
        aheadClosed_ = true;
    }
    aheadPosted_.notify_all();
    if (setUp_.joinable()) setUp_.join();
    if (!initWarning_.empty()) log_.Warning(initWarning_);
    initWarning_.clear();
}

void TextRenderer::Clear() {
    // Fonts are opened only once the set-up has joined: a renderer dropping its textures before any
    // text (its first draw does) leaves the set-up running.
    cache_.Clear();
    for (auto& [k, f] : fonts_) ttf::fn.CloseFont(f);
    fonts_.clear();
}

// The returned font belongs to fonts_, and callers must not close it.
TTF_Font* TextRenderer::Font(int px, bool bold, int outline, bool quiet) {
    // The outline is part of the key because it is a setting on the open font, so plain and
    // outlined text need separate ones. The weight is the one asked for: without a bold file, the
    // regular face may be open twice at one size.
    auto key = std::make_tuple(px, bold, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (!ttfReady_) return nullptr;
    // Missing font files are news when text is first asked for, not before.
    for (const std::string& w : fileWarnings_) log_.Warning(w);
    // Cleared so that each is logged once. AwaitAhead leaves early while any are pending, so they
    // are not logged from its thread.
    fileWarnings_.clear();
    // Sizes come and go with animated scales: start afresh rather than keep every one.
    if (fonts_.size() >= 48) {
        for (auto& [k, f] : fonts_) ttf::fn.CloseFont(f);
        fonts_.clear();
    }
    // Without the bold face, bold text is drawn in the regular one.
    const FontBytes& bytes = bold && !boldFont_.empty() ? boldFont_ : regularFont_;
    // No message here: the warnings above have already told of a missing regular font.
    if (bytes.empty()) return nullptr;
    // Each size reads the one copy in memory through a stream of its own.
    TTF_Font* f = ttf::fn.OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, px);
    if (!f) {
        // Returns before warned_ is set, so a later failure on the main thread is still reported.
        if (quiet) return nullptr;
        if (!warned_) log_.Warning(std::string("Cannot open the font: ") + TTF_GetError());
        warned_ = true;
        return nullptr;
    }
    if (outline > 0) ttf::fn.SetFontOutline(f, outline);
    // Only fonts that opened are kept; a size that failed is tried again on the next call.
    fonts_.emplace(key, f);
    return f;
}

namespace {

// The game's own fonts are a few hundred kilobytes; this leaves room for a fuller one.
constexpr std::size_t kMaxFontBytes = 64u << 20;

std::vector<char> ReadWhole(const std::filesystem::path& file, std::string& error) {
    std::string data;
    const io::ReadResult read = io::ReadRegularFile(file, kMaxFontBytes, data);
    if (!read.ok()) {
        error = Shortened(file.string()) + " " + read.error;
        return {};
    }
    return std::vector<char>(data.begin(), data.end());
}

}  // namespace

FontBytes::~FontBytes() {
    Release();
}

// The pointer is taken and nulled in the source, so just one object unmaps it. A defaulted move
// would copy the raw pointer and unmap it twice.
FontBytes::FontBytes(FontBytes&& other) noexcept
    : map_(std::exchange(other.map_, nullptr)),
      mapped_(std::exchange(other.mapped_, 0)),
      read_(std::move(other.read_)),
      identity_(std::move(other.identity_)) {}

FontBytes& FontBytes::operator=(FontBytes&& other) noexcept {
    // Without this test, assigning an object to itself would release the bytes it is about to
    // take.
    if (this != &other) {
        Release();
        map_ = std::exchange(other.map_, nullptr);
        mapped_ = std::exchange(other.mapped_, 0);
        read_ = std::move(other.read_);
        identity_ = std::move(other.identity_);
    }
    return *this;
}

// Leaves the object as if newly made, so calling it twice does no harm. Open fonts read straight
// from these bytes, so they have to be closed first.
void FontBytes::Release() {
#ifdef CC_MAP_FONTS
    if (map_) munmap(map_, mapped_);
#endif
    map_ = nullptr;
    mapped_ = 0;
    read_.clear();
    identity_.clear();
}

bool FontBytes::Open(const std::filesystem::path& file, std::string& error) {
    Release();
#ifdef CC_MAP_FONTS
    // Read whole, the two files cost the first text about 1.5 ms; mapped, only what is drawn is read.
    io::ReadResult opened;
    std::size_t size = 0;
    const int fd = io::OpenRegularFile(file, opened, size);
    struct stat st {};
    // Zero-length files are left out because mmap refuses a length of zero.
    if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
        // A file of 1000 bytes, changed at second 5 and nanosecond 7, with inode 9 on device 3,
        // gives "1000:5.7:9:3".
        identity_ = std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
                    std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_ino) + ":" +
                    std::to_string(st.st_dev);
        void* m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (m != MAP_FAILED) {
            map_ = m;
            mapped_ = static_cast<size_t>(st.st_size);
        }
    }
    // The mapping outlives the descriptor, so this can be closed at once.
    if (fd >= 0) close(fd);
    if (map_) return true;
    // The path is opened afresh below and might by then lead to another file, so what was noted
    // about this one is dropped.
    identity_.clear();
#endif
    read_ = ReadWhole(file, error);
    return !read_.empty();
}

void TextRenderer::LoadFontFiles() {
    std::string looked;
    const std::filesystem::path& dir = DataDir(&looked);
    if (dir.empty()) {
        fileWarnings_.push_back("Text is not drawn: the game's data folder was not found (looked in " +
                                looked + ")");
        return;
    }
    std::string error;
    // Nothing can be drawn without the regular face, so the bold file is not even tried.
    if (!regularFont_.Open(dir / kFontFile, error)) {
        fileWarnings_.push_back("Text is not drawn: cannot read " + (dir / kFontFile).string() + ": " +
                                error);
        return;
    }
    // Not fatal, since Font falls back to the regular face, but any warning noted here also makes
    // AwaitAhead skip its work.
    if (!boldFont_.Open(dir / kBoldFontFile, error))
        fileWarnings_.push_back("Bold text is drawn regular: cannot read " + (dir / kBoldFontFile).string() +
                                ": " + error);
}

// 36 units at 1.5 pixels per unit give 54. A tiny size that rounds to 0 becomes 1, and anything
// above 1024 is held there.
int TextRenderer::PixelSize(const Style& style, float pixelsPerUnit) {
    // The size a texture is made for is the base font's pixel size.
    return std::clamp(static_cast<int>(std::lround(style.fontSize * pixelsPerUnit)), 1, 1024);
}

void TextRenderer::FillKey(TextKey& key, const std::string& text, const Style& style) {
    key.text = text;
    key.fontSize = style.fontSize;
    key.wrapWidth = style.wrapWidth;
    key.outline = style.outline;
    key.rgb = PackRgb(style.color);
    // Zero without an outline, so labels that differ only in an unused outline colour share a
    // texture.
    key.outlineRgba = style.outline > 0 ? PackRgba(style.outlineColor) : 0;
    // Bit 0 is bold, bit 1 rich text, and the alignment starts at bit 2: bold and right-aligned
    // gives 1 | 2 << 2 = 9.
    key.flags = static_cast<uint8_t>((style.bold ? 1 : 0) | (style.richText ? 2 : 0) |
                                     static_cast<int>(style.align) << 2);
}

const CachedTexture* TextRenderer::Get(const std::string& text, const Style& style, float pixelsPerUnit) {
    if (text.empty() || !(style.fontSize > 0) || !(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit))
        return nullptr;
    FillKey(scratchKey_, text, style);
    // The height is a fixed 1 that the lambda ignores: the base font's pixel size alone identifies
    // a size, and the texture's real dimensions are known only after layout.
    return cache_.Get(scratchKey_, PixelSize(style, pixelsPerUnit), 1,
                      [&](int w, int, CachedTexture& out) { return Make(scratchKey_, style, w, out); });
}

bool TextRenderer::Make(const TextKey& key, const Style& style, int px, CachedTexture& out) {
    // Has to come first: the thread uses ahead_, runs_ and fonts_ too.
    Ready();
    const Raster* r = nullptr;
    for (AheadRaster& a : ahead_)
        if (a.ok && a.px == px && a.key == key && a.style == style) {
            // Each raster is handed out once. The same text asked for again, say after Clear, is
            // rasterised anew.
            a.ok = false;
            r = &a.raster;
            break;
        }
    if (!r) {
        if (!Rasterise(key, style, px, raster_, false)) return false;
        r = &raster_;
    }
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, r->w, r->h);
    if (!t) return false;
    SDL_UpdateTexture(t, nullptr, r->pixels.data(), r->w * 4);
    // This mode multiplies colour by alpha while drawing, which suits the straight-alpha pixels
    // that Over leaves.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    out.texture = t;
    out.w = r->w;
    out.h = r->h;
    out.opaque = false;
    // Taken from the rounded size, not from pixelsPerUnit: 18 units at 1.4 round from 25.2 to 25,
    // so the scale is 25 / 18 = 1.389.
    out.scale = static_cast<float>(px) / style.fontSize;
    return true;
}

// Parses runs, breaks lines, measures them, then blends. It works in the shared runs_ and fonts_,
// so two calls must not overlap. `out` is untouched until the size checks have passed, so a false
// return leaves it as it was.
bool TextRenderer::Rasterise(const TextKey& key, const Style& style, int px, Raster& out, bool quiet) {
    const float scale = static_cast<float>(px) / style.fontSize;
    ParseRichText(key.text, style.richText, style.bold, style.fontSize, runs_);
    // A thin outline never vanishes: 0.5 units at scale 0.5 is 0.25 pixels, which rounds to 0 and
    // is raised to 1.
    const int outlinePx =
        style.outline > 0 ? std::max(1, static_cast<int>(std::lround(style.outline * scale))) : 0;
    const float wrapPx = style.wrapWidth * scale;
    auto runFont = [&](const TextRun& r, int outline) {
        int rp = std::clamp(static_cast<int>(std::lround(r.size * scale)), 1, 1024);
        return Font(rp, r.bold, outline, quiet);
    };
    TTF_Font* base = Font(std::clamp(static_cast<int>(std::lround(style.fontSize * scale)), 1, 1024),
                          style.bold, 0, quiet);
    if (!base) return false;

    // Greedy layout: words keep their trailing spaces; a line breaks only after a space.
    std::vector<Line> lines(1);
    for (size_t ri = 0; ri < runs_.size(); ++ri) {
        const TextRun& run = runs_[ri];
        TTF_Font* f = runFont(run, 0);
        if (!f) return false;
        size_t i = 0;
        while (i < run.text.size()) {
            if (run.text[i] == '\n') {
                // Two newlines in a row leave a line without pieces, which later gets the base
                // font's height.
                lines.emplace_back();
                ++i;
                continue;
            }
            // "big  red" splits into "big  " and "red". Cutting at these bytes never splits a
            // UTF-8 character, whose later bytes are all above 0x7F.
            size_t j = i;
            while (j < run.text.size() && run.text[j] != ' ' && run.text[j] != '\n') ++j;
            while (j < run.text.size() && run.text[j] == ' ') ++j;
            std::string word = run.text.substr(i, j - i);
            i = j;
            int w = 0, h = 0;
            ttf::fn.SizeUTF8(f, word.c_str(), &w, &h);
            Line* line = &lines.back();
            // A word that spans two runs, such as "un" regular and "do" bold, has no space at the
            // join and so stays on one line, even past the wrap width. So does a single word that
            // is too wide.
            bool canBreak = !line->pieces.empty() && !line->pieces.back().text.empty() &&
                            line->pieces.back().text.back() == ' ';
            // With wrapPx 100 and 70 already used, a word 40 wide makes 110 and moves down.
            if (wrapPx > 0 && canBreak && static_cast<float>(line->width + w) > wrapPx) {
                lines.emplace_back();
                line = &lines.back();
            }
            // Words of one run are joined again so that the font library measures and renders them
            // as one string.
            if (!line->pieces.empty() && line->pieces.back().run == ri) {
                line->pieces.back().text += word;
            } else {
                line->pieces.push_back({ri, word});
            }
            line->width += w;
        }
    }

    // Measure what each line really holds, without its trailing spaces.
    int blockW = 0, blockH = 0;
    for (Line& line : lines) {
        if (!line.pieces.empty()) {
            // Trailing spaces would otherwise count towards the width and push centred and
            // right-aligned lines to the left.
            std::string& last = line.pieces.back().text;
            while (!last.empty() && last.back() == ' ') last.pop_back();
        }
        // The sum from the layout is dropped: it included trailing spaces, and joined words can
        // measure differently from their separate widths.
        line.width = 0;
        line.ascent = ttf::fn.FontAscent(base);
        line.height = ttf::fn.FontLineSkip(base);
        bool first = true;
        for (Piece& p : line.pieces) {
            TTF_Font* f = runFont(runs_[p.run], 0);
            int w = 0, h = 0;
            if (!p.text.empty()) ttf::fn.SizeUTF8(f, p.text.c_str(), &w, &h);
            p.x = line.width;
            p.w = w;
            line.width += w;
            // A line of larger text grows; smaller text does not shrink it below its first run.
            if (first) {
                line.ascent = ttf::fn.FontAscent(f);
                line.height = ttf::fn.FontLineSkip(f);
                first = false;
            } else {
                line.ascent = std::max(line.ascent, ttf::fn.FontAscent(f));
                line.height = std::max(line.height, ttf::fn.FontLineSkip(f));
            }
            // At small sizes a rendered line can stand a pixel taller than the font's line skip;
            // without room for it underscores and descenders lose their last row.
            line.height = std::max(line.height, h);
        }
        blockW = std::max(blockW, line.width);
        blockH += line.height;
    }
    // Text made only of spaces or newlines has no width and ends here.
    if (blockW <= 0 || blockH <= 0) return false;
    // The outline needs room on both sides: a block of 100 by 30 with a 2 pixel outline makes 104
    // by 34.
    const int W = blockW + 2 * outlinePx, H = blockH + 2 * outlinePx;
    if (W > 8192 || H > 8192) return false;
    std::vector<uint32_t>& pixels = out.pixels;
    // The buffer may hold an earlier text, and Over blends onto what is there, so it starts fully
    // transparent.
    pixels.assign(static_cast<size_t>(W) * static_cast<size_t>(H), 0u);

    const Color labelRgb{style.color.r, style.color.g, style.color.b, 1};
    // Pass 0 draws the outlines of all lines and pass 1 the letters, so no outline covers a
    // neighbouring letter. Without an outline only pass 1 runs.
    for (int pass = outlinePx > 0 ? 0 : 1; pass < 2; ++pass) {
        const int outline = pass == 0 ? outlinePx : 0;
        int y = outlinePx;
        for (const Line& line : lines) {
            int x0 = style.align == Align::Left    ? 0
                     : style.align == Align::Right ? blockW - line.width
                                                   : (blockW - line.width) / 2;
            for (const Piece& p : line.pieces) {
                if (p.text.empty()) continue;
                const TextRun& run = runs_[p.run];
                TTF_Font* f = runFont(run, outline);
                TTF_Font* plain = runFont(run, 0);
                if (!f || !plain) continue;
                // Rendered in white, so that only its alpha, the glyph coverage, matters; Over
                // applies the colour.
                SDL_Surface* s = ttf::fn.RenderUTF8_Blended(f, p.text.c_str(), SDL_Color{255, 255, 255, 255});
                if (!s) continue;
                Color c = run.hasColor ? run.color : labelRgb;
                if (pass == 0) c = style.outlineColor;
                // Outlined glyphs come out `outline` pixels larger on every side.
                int ox = outlinePx + x0 + p.x - outline;
                // A run with ascent 20 on a line with ascent 40 moves down 20 to sit on the shared
                // baseline. Both passes use the plain font's ascent, so they agree.
                int oy = y + line.ascent - ttf::fn.FontAscent(plain) - outline;
                SDL_Surface* conv = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                        ? s
                                        : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
                if (conv && SDL_LockSurface(conv) == 0) {
                    for (int sy = 0; sy < conv->h; ++sy) {
                        int dy = oy + sy;
                        if (dy < 0 || dy >= H) continue;
                        // The pitch is in bytes and may be more than four times the width, so rows
                        // are found through a byte pointer.
                        const auto* row =
                            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) +
                                                              static_cast<ptrdiff_t>(sy) * conv->pitch);
                        for (int sx = 0; sx < conv->w; ++sx) {
                            int dx = ox + sx;
                            if (dx < 0 || dx >= W) continue;
                            uint32_t a = row[sx] >> 24;
                            if (a == 0) continue;
                            Over(pixels[static_cast<size_t>(dy) * static_cast<size_t>(W) +
                                        static_cast<size_t>(dx)],
                                 static_cast<float>(a) / 255.f, c);
                        }
                    }
                    SDL_UnlockSurface(conv);
                }
                // conv may be s itself, which must be freed only once.
                if (conv && conv != s) SDL_FreeSurface(conv);
                SDL_FreeSurface(s);
            }
            y += line.height;
        }
    }

    out.w = W;
    out.h = H;
    return true;
}

}  // namespace engine
