#include "scripts/hud/highlight_tape.h"

#include <algorithm>

namespace game {

void HighlightTape::ApplyChange(const Change& c, std::vector<Piece>& state) {
    auto it = std::lower_bound(state.begin(), state.end(), c.piece.key,
                               [](const Piece& p, uint32_t key) { return p.key < key; });
    const bool here = it != state.end() && it->key == c.piece.key;
    if (c.removed) {
        if (here) state.erase(it);
    } else if (here) {
        *it = c.piece;
    } else {
        state.insert(it, c.piece);
    }
}

void HighlightTape::Record(double time, std::vector<Piece>& pieces) {
    Frame f;
    f.time = time;
    f.first = dropped_ + changes_.size();
    // Both lists are sorted by key: one walk finds what appeared, moved or went.
    size_t i = 0, j = 0;
    while (i < pieces.size() || j < last_.size()) {
        if (j == last_.size() || (i < pieces.size() && pieces[i].key < last_[j].key)) {
            changes_.push_back({pieces[i++], false});
        } else if (i == pieces.size() || last_[j].key < pieces[i].key) {
            changes_.push_back({last_[j++], true});
        } else {
            if (!(pieces[i] == last_[j])) changes_.push_back({pieces[i], false});
            ++i;
            ++j;
        }
    }
    f.count = static_cast<uint32_t>(dropped_ + changes_.size() - f.first);
    frames_.push_back(f);
    last_.swap(pieces);
    pieces.clear();

    while (!frames_.empty() && frames_[0].time < time - seconds_ - 1e-9) {
        const uint32_t n = frames_[0].count;
        for (uint32_t k = 0; k < n; ++k) ApplyChange(changes_[k], base_);
        changes_.pop_front(n);
        dropped_ += n;
        frames_.pop_front(1);
    }
}

HighlightTape::Clip HighlightTape::Cut(int scorer) const {
    Clip c;
    c.start = base_;
    c.scorer = scorer;
    c.frames.reserve(frames_.size());
    c.changes.reserve(changes_.size());
    for (size_t i = 0; i < changes_.size(); ++i) c.changes.push_back(changes_[i]);
    for (size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        c.frames.push_back({f.time, f.first - dropped_, f.count});
    }
    c.endTime = frames_.empty() ? 0 : frames_[frames_.size() - 1].time;
    c.start.shrink_to_fit();
    return c;
}

void HighlightTape::Clear() {
    base_.clear();
    last_.clear();
    frames_.clear();
    changes_.clear();
    dropped_ = 0;
}

size_t HighlightTape::Bytes() const {
    return sizeof(*this) + (base_.capacity() + last_.capacity()) * sizeof(Piece) +
           frames_.buf.capacity() * sizeof(Frame) + changes_.buf.capacity() * sizeof(Change);
}

size_t HighlightTape::Clip::Bytes() const {
    return sizeof(*this) + start.capacity() * sizeof(Piece) + frames.capacity() * sizeof(Frame) +
           changes.capacity() * sizeof(Change);
}

void HighlightTape::Clip::Apply(size_t i, std::vector<Piece>& state) const {
    if (i == 0) state = start;
    if (i >= frames.size()) return;
    const Frame& f = frames[i];
    for (uint32_t k = 0; k < f.count; ++k) ApplyChange(changes[static_cast<size_t>(f.first) + k], state);
}

}  // namespace game
