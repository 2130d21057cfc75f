#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/sprite.h"

namespace game {

// What the arena looked like over the last seconds, kept as the changes from one frame to the next:
// a trail segment that lies still costs once, not on every frame. Cut() copies the last seconds out
// as a clip that can be shown again after the match.
class HighlightTape {
public:
    // One picture as it was drawn: where, how big, turned how far, in which tint.
    struct Piece {
        uint32_t key = 0;  // the object's creation index: the same picture from frame to frame
        engine::Sprite sprite;
        int16_t order = 0;  // sorting order, then key, as the world is drawn
        // The object's transform and the picture's size as they were: turned into an angle and a
        // size only when shown, so that keeping a frame costs no trigonometry.
        float a = 1, b = 0, c = 0, d = 1, x = 0, y = 0, w = 0, h = 0;
        uint32_t rgba = 0xffffffffu;
        bool operator==(const Piece&) const = default;
    };
    struct Change {
        Piece piece;
        bool removed = false;
    };
    struct Frame {
        double time = 0;
        uint64_t first = 0;  // its changes, in the clip's or the tape's list
        uint32_t count = 0;
    };
    // The last seconds before a point.
    struct Clip {
        std::vector<Piece> start;  // by key: what was drawn at the first frame's time
        std::vector<Frame> frames;
        std::vector<Change> changes;
        double endTime = 0;
        int scorer = -1;  // slot 0..3
        size_t Bytes() const;
        // What was drawn at frame `i`, from `state` as it was at frame `i - 1` (or `start` when i is 0).
        void Apply(size_t i, std::vector<Piece>& state) const;
    };

    explicit HighlightTape(double seconds = 3.0) : seconds_(seconds) {}

    // Adds a frame drawn at `time`; `pieces` sorted by key, as the scene lists its sprites. Takes
    // them, leaving storage for the next frame's.
    void Record(double time, std::vector<Piece>& pieces);
    Clip Cut(int scorer) const;
    void Clear();
    size_t Bytes() const;
    size_t frames() const { return frames_.size(); }

private:
    static void ApplyChange(const Change& c, std::vector<Piece>& state);
    // A queue that keeps its storage: once as long as the window needs, a frame allocates nothing.
    template <class T>
    struct Ring {
        std::vector<T> buf;
        size_t head = 0, n = 0;
        size_t size() const { return n; }
        bool empty() const { return n == 0; }
        T& operator[](size_t i) { return buf[(head + i) % buf.size()]; }
        const T& operator[](size_t i) const { return buf[(head + i) % buf.size()]; }
        void push_back(const T& v) {
            if (n == buf.size()) {
                std::vector<T> bigger;
                bigger.reserve(std::max<size_t>(64, buf.size() * 2));
                for (size_t i = 0; i < n; ++i) bigger.push_back((*this)[i]);
                bigger.resize(bigger.capacity());
                buf.swap(bigger);
                head = 0;
            }
            buf[(head + n) % buf.size()] = v;
            ++n;
        }
        void pop_front(size_t k) {
            head = (head + k) % buf.size();
            n -= k;
        }
        void clear() { head = n = 0; }
    };
    double seconds_;
    std::vector<Piece> base_;  // the state before the oldest frame kept
    std::vector<Piece> last_;  // the state after the newest
    Ring<Frame> frames_;
    Ring<Change> changes_;
    uint64_t dropped_ = 0;  // changes gone off the front, so frames' `first` stay valid
};

}  // namespace game
