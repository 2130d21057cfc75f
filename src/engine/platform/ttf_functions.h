#pragma once
#include <SDL_ttf.h>

#include <string>

namespace engine::ttf {

// The font library's functions the text renderer calls. On the Linux desktop the program does not
// link the library: it and the font engine, shaper and image libraries it brings are loaded by the
// text renderer's set-up thread (Load), off the way to the first frame. Elsewhere they are linked.
#define CC_TTF_FUNCTIONS(X) \
    X(Init)                 \
    X(Quit)                 \
    X(OpenFontRW)           \
    X(CloseFont)            \
    X(RenderUTF8_Blended)   \
    X(SetFontOutline)       \
    X(SizeUTF8)             \
    X(FontAscent)           \
    X(FontLineSkip)

struct Functions {
#define CC_TTF_POINTER(name) decltype(&::TTF_##name) name = nullptr;
    CC_TTF_FUNCTIONS(CC_TTF_POINTER)
#undef CC_TTF_POINTER
};
// Set by Load; read only after it has returned true.
extern Functions fn;

// Makes `fn` callable; false with the reason when the library or one of its functions is missing.
// Waits for LoadAhead's loading when there was one.
bool Load(std::string& error);
// Starts loading the library on a thread of its own, at once: the platform calls it before its
// own start, so that the library is there when the text renderer's set-up asks for it.
void LoadAhead();

}  // namespace engine::ttf
