#include "engine/platform/rich_text.h"

#include <charconv>
#include <cstdint>

#include "engine/core/float_chars.h"

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexColor(std::string_view v, Color& out) {
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i * 2 + 1 < v.size(); ++i) {
        int hi = HexDigit(v[1 + i * 2]), lo = HexDigit(v[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

bool ParseSize(std::string_view v, float& out) {
    if (v.empty()) return false;
    float f = 0;
    auto [p, ec] = FloatFromChars(v.data(), v.data() + v.size(), f);
    if (ec != std::errc() || p != v.data() + v.size() || !(f > 0) || f > 1000) return false;
    out = f;
    return true;
}

struct Style {
    bool bold;
    bool hasColor;
    Color color;
    float size;
};

enum class Tag : uint8_t { Bold, Color, Size };

}  // namespace

void ParseRichText(std::string_view text, bool rich, bool bold, float size, std::vector<TextRun>& out) {
    out.clear();
    std::vector<Style> styles{{bold, false, Color::White(), size}};
    std::vector<Tag> open;
    std::string pending;

    auto flush = [&] {
        if (pending.empty()) return;
        const Style& s = styles.back();
        TextRun* last = out.empty() ? nullptr : &out.back();
        if (last && last->bold == s.bold && last->hasColor == s.hasColor && last->color == s.color &&
            last->size == s.size) {
            last->text += pending;
        } else {
            out.push_back({pending, s.bold, s.hasColor, s.color, s.size});
        }
        pending.clear();
    };

    size_t i = 0;
    while (i < text.size()) {
        if (!rich || text[i] != '<') {
            pending += text[i++];
            continue;
        }
        size_t close = text.find('>', i + 1);
        if (close == std::string_view::npos) {
            pending += text[i++];
            continue;
        }
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool understood = false;
        if (!tag.empty() && tag[0] == '/') {
            std::string_view name = tag.substr(1);
            Tag want = name == "b" ? Tag::Bold : name == "color" ? Tag::Color : Tag::Size;
            if ((name == "b" || name == "color" || name == "size") && !open.empty() && open.back() == want) {
                flush();
                open.pop_back();
                styles.pop_back();
                understood = true;
            }
        } else if (tag == "b") {
            flush();
            Style s = styles.back();
            s.bold = true;
            styles.push_back(s);
            open.push_back(Tag::Bold);
            understood = true;
        } else if (tag.starts_with("color=")) {
            Color c;
            if (ParseHexColor(tag.substr(6), c)) {
                flush();
                Style s = styles.back();
                s.hasColor = true;
                s.color = c;
                styles.push_back(s);
                open.push_back(Tag::Color);
                understood = true;
            }
        } else if (tag.starts_with("size=")) {
            float sz = 0;
            if (ParseSize(tag.substr(5), sz)) {
                flush();
                Style s = styles.back();
                s.size = sz;
                styles.push_back(s);
                open.push_back(Tag::Size);
                understood = true;
            }
        }
        if (understood) {
            i = close + 1;
        } else {
            pending += text[i++];
        }
    }
    flush();
}

}  // namespace engine
