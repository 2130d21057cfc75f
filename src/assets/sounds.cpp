// Sound effects and the two looping tunes, synthesized at start-up. Everything is plain arithmetic
// on fixed data, so the same samples come out every time.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "assets/names.h"

namespace game::assets {
namespace {

constexpr int kRate = 44100;

// ---- Oscillators -------------------------------------------------------------------------------

constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;
constexpr int kFracBits = 32 - kTableBits;

// One cycle of a waveform with a guard sample, read with linear interpolation.
struct Wave {
    std::array<float, kTableSize + 1> t{};
};

Wave MakeWave(std::initializer_list<float> harmonics) {
    Wave w;
    float peak = 0.f;
    for (int i = 0; i <= kTableSize; ++i) {
        double x = 2.0 * 3.141592653589793 * i / kTableSize, v = 0.0;
        int n = 1;
        for (float h : harmonics) v += h * std::sin(x * n++);
        w.t[static_cast<size_t>(i)] = static_cast<float>(v);
        peak = std::max(peak, std::fabs(static_cast<float>(v)));
    }
    for (float& v : w.t) v /= peak;
    return w;
}

const Wave& Sine() {
    static const Wave w = MakeWave({1.f});
    return w;
}
// A few soft harmonics: audible on small speakers, never harsh.
const Wave& Warm() {
    static const Wave w = MakeWave({1.f, 0.42f, 0.18f, 0.08f});
    return w;
}
const Wave& Mellow() {
    static const Wave w = MakeWave({1.f, 0.12f, 0.22f});
    return w;
}

struct Osc {
    uint32_t phase = 0, step = 0;
    void SetHz(float hz) { step = static_cast<uint32_t>(static_cast<double>(hz) / kRate * 4294967296.0); }
    float Next(const Wave& w) {
        uint32_t i = phase >> kFracBits;
        float frac =
            static_cast<float>(phase & ((1u << kFracBits) - 1)) * (1.f / static_cast<float>(1u << kFracBits));
        float a = w.t[i], b = w.t[i + 1];
        phase += step;
        return a + (b - a) * frac;
    }
};

// Deterministic white noise in -1..1.
struct Noise {
    uint32_t state = 0x2545f491u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(state)) * (1.f / 2147483648.f);
    }
};

float MidiHz(int note) {
    return 440.f * std::pow(2.f, static_cast<float>(note - 69) / 12.f);
}
float DecayPerSample(float seconds) {
    return std::exp(-1.f / (seconds * kRate));
}
int Samples(float seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

// ---- A looping track: whatever runs past the end continues at the start, so the seam is silent. --

class Track {
public:
    explicit Track(int length) : buf_(static_cast<size_t>(length), 0.f) {}
    int size() const { return static_cast<int>(buf_.size()); }
    std::vector<float>& data() { return buf_; }

    // Adds gen(i) for i = 0..count-1 starting at `start`, wrapping round the end.
    template <class Gen>
    void Add(int start, int count, Gen&& gen) {
        const int n = size();
        int idx = ((start % n) + n) % n;
        for (int i = 0; i < count; ++i) {
            buf_[static_cast<size_t>(idx)] += gen(i);
            if (++idx == n) idx = 0;
        }
    }

private:
    std::vector<float> buf_;
};

// A note: attack, exponential decay while held, then a short linear release.
struct Voice {
    const Wave* wave = &Warm();
    float attack = 0.01f, decay = 0.5f, release = 0.08f, amp = 0.2f;
};

void PlayNote(Track& tr, const Voice& v, int start, int held, float hz) {
    Osc osc;
    osc.SetHz(hz);
    const int a = std::max(1, Samples(v.attack)), r = std::max(1, Samples(v.release));
    const float k = DecayPerSample(v.decay), invA = 1.f / static_cast<float>(a),
                invR = 1.f / static_cast<float>(r);
    float env = v.amp;
    tr.Add(start, held + r, [&](int i) {
        float s = osc.Next(*v.wave) * env;
        env *= k;
        if (i < a) s *= static_cast<float>(i) * invA;
        if (i >= held) s *= 1.f - static_cast<float>(i - held) * invR;
        return s;
    });
}

void Kick(Track& tr, int start, float amp) {
    Osc osc;
    float sweep = 80.f, env = amp;
    const float ks = DecayPerSample(0.03f), ke = DecayPerSample(0.09f);
    const int n = Samples(0.28f), a = Samples(0.002f);
    tr.Add(start, n, [&](int i) {
        osc.SetHz(46.f + sweep);
        sweep *= ks;
        float s = osc.Next(Sine()) * env;
        env *= ke;
        if (i < a) s *= static_cast<float>(i) / static_cast<float>(a);
        if (i > n - 200) s *= static_cast<float>(n - i) / 200.f;
        return s;
    });
}

void Hat(Track& tr, Noise& noise, int start, float amp) {
    float prev = 0.f, env = amp;
    const float k = DecayPerSample(0.014f);
    const int n = Samples(0.07f);
    tr.Add(start, n, [&](int i) {
        float x = noise.Next(), s = (x - prev) * env;  // differencing keeps only the hiss
        prev = x;
        env *= k;
        if (i < 16) s *= static_cast<float>(i) / 16.f;
        return s;
    });
}

void Snare(Track& tr, Noise& noise, int start, float amp) {
    Osc body;
    body.SetHz(190.f);
    float lp = 0.f, envN = amp, envT = amp * 0.6f;
    const float kn = DecayPerSample(0.05f), kt = DecayPerSample(0.03f);
    const int n = Samples(0.2f);
    tr.Add(start, n, [&](int i) {
        lp += 0.5f * (noise.Next() - lp);
        float s = lp * envN + body.Next(Sine()) * envT;
        envN *= kn;
        envT *= kt;
        if (i < 32) s *= static_cast<float>(i) / 32.f;
        if (i > n - 200) s *= static_cast<float>(n - i) / 200.f;
        return s;
    });
}

std::vector<int16_t> ToPcm(const std::vector<float>& mix, float peakLevel) {
    float peak = 0.f;
    for (float v : mix) peak = std::max(peak, std::fabs(v));
    const float gain = peak > 0.f ? peakLevel * 32767.f / peak : 0.f;
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp(std::lround(mix[i] * gain), -32767L, 32767L));
    return out;
}

// ---- Effects -------------------------------------------------------------------------------------

std::vector<int16_t> Bump() {
    // A falling thump with a short puff of noise on the hit.
    const int n = Samples(0.15f);
    std::vector<float> s(static_cast<size_t>(n));
    Osc osc;
    Noise noise;
    float sweep = 150.f, env = 1.f, envN = 0.5f, lp = 0.f;
    const float ks = DecayPerSample(0.022f), ke = DecayPerSample(0.045f), kn = DecayPerSample(0.006f);
    const int a = Samples(0.0015f), fade = Samples(0.012f);
    for (int i = 0; i < n; ++i) {
        osc.SetHz(52.f + sweep);
        sweep *= ks;
        lp += 0.25f * (noise.Next() - lp);
        float v = osc.Next(Warm()) * env + lp * envN;
        env *= ke;
        envN *= kn;
        if (i < a) v *= static_cast<float>(i) / static_cast<float>(a);
        if (i >= n - fade) v *= static_cast<float>(n - 1 - i) / static_cast<float>(fade);
        s[static_cast<size_t>(i)] = v;
    }
    return ToPcm(s, 0.85f);
}

std::vector<int16_t> Click() {
    const int n = Samples(0.05f);
    std::vector<float> s(static_cast<size_t>(n));
    Osc hi, lo;
    hi.SetHz(3100.f);
    lo.SetHz(1550.f);
    float env = 1.f;
    const float k = DecayPerSample(0.009f);
    const int a = Samples(0.0005f), fade = Samples(0.006f);
    for (int i = 0; i < n; ++i) {
        float v = (lo.Next(Sine()) + 0.35f * hi.Next(Sine())) * env;
        env *= k;
        if (i < a) v *= static_cast<float>(i) / static_cast<float>(a);
        if (i >= n - fade) v *= static_cast<float>(n - 1 - i) / static_cast<float>(fade);
        s[static_cast<size_t>(i)] = v;
    }
    return ToPcm(s, 0.6f);
}

// ---- Tunes ---------------------------------------------------------------------------------------

struct Chord {
    int bass;
    std::array<int, 4> notes;  // 0 = unused
};
struct Note {
    float beat, length;
    int midi;
};

struct Tune {
    float bpm;
    int bars;
    const Chord* chords;  // one per bar
    const Note* melody;
    size_t melodyCount;
    bool driving;  // the match tune: busier bass and drums
};

std::vector<int16_t> Render(const Tune& tune) {
    const float spb = 60.f * kRate / tune.bpm;  // samples per beat
    const int beats = tune.bars * 4;
    const int length = static_cast<int>(std::lround(spb * static_cast<float>(beats)));
    auto at = [&](float beat) { return static_cast<int>(std::lround(beat * spb)); };
    Track mix(length);
    Noise noise;

    const Voice pad{&Mellow(), tune.driving ? 0.04f : 0.12f, 3.f, 0.35f, tune.driving ? 0.055f : 0.07f};
    const Voice bass{&Warm(), 0.006f, tune.driving ? 0.25f : 0.6f, 0.05f, tune.driving ? 0.26f : 0.3f};
    for (int bar = 0; bar < tune.bars; ++bar) {
        const Chord& ch = tune.chords[bar];
        const float b0 = static_cast<float>(bar * 4);
        for (int note : ch.notes)
            if (note > 0) PlayNote(mix, pad, at(b0), at(3.9f), MidiHz(note));
        if (tune.driving) {
            for (int e = 0; e < 8; ++e) {
                Voice v = bass;
                v.amp *= (e % 2 == 0) ? 1.f : 0.7f;
                int note = ch.bass + ((e == 3 || e == 7) ? 12 : 0);
                PlayNote(mix, v, at(b0 + 0.5f * static_cast<float>(e)), at(0.4f), MidiHz(note));
            }
        } else {
            PlayNote(mix, bass, at(b0), at(1.8f), MidiHz(ch.bass));
            PlayNote(mix, bass, at(b0 + 2.f), at(0.9f), MidiHz(ch.bass + 7));
            PlayNote(mix, bass, at(b0 + 3.f), at(0.9f), MidiHz(ch.bass + 12));
        }
        for (int beat = 0; beat < 4; ++beat) {
            const int s = at(b0 + static_cast<float>(beat));
            if (tune.driving || beat % 2 == 0) Kick(mix, s, tune.driving ? 0.3f : 0.26f);
            if (tune.driving && beat % 2 == 1) Snare(mix, noise, s, 0.13f);
            Hat(mix, noise, at(b0 + static_cast<float>(beat) + 0.5f), 0.04f);
        }
    }

    // Melody on its own track, then mixed in with a soft echo three quarters of a beat later.
    Track lead(length);
    const Voice voice{&Warm(), 0.008f, tune.driving ? 0.3f : 0.5f, 0.06f, 0.2f};
    for (size_t i = 0; i < tune.melodyCount; ++i) {
        const Note& n = tune.melody[i];
        PlayNote(lead, voice, at(n.beat), std::max(1, at(n.length) - at(0.08f)), MidiHz(n.midi));
    }
    const int echo = at(0.75f);
    std::vector<float>& m = mix.data();
    const std::vector<float>& l = lead.data();
    for (int i = 0; i < length; ++i) {
        int j = (i - echo + length) % length;
        m[static_cast<size_t>(i)] += l[static_cast<size_t>(i)] + 0.28f * l[static_cast<size_t>(j)];
    }
    return ToPcm(m, 0.7f);
}

// C major, calm: C Am F G C Am Dm G.
constexpr Chord kMenuChords[] = {{48, {60, 64, 67, 71}}, {45, {57, 60, 64, 67}}, {41, {53, 57, 60, 64}},
                                 {43, {55, 59, 62, 67}}, {48, {60, 64, 67, 71}}, {45, {57, 60, 64, 67}},
                                 {50, {57, 60, 62, 65}}, {43, {55, 59, 62, 65}}};
constexpr Note kMenuMelody[] = {
    {0, 1, 76},        {1, 1, 79},     {2, 0.5f, 81},     {2.5f, 0.5f, 79}, {3, 1, 76},       {4, 1.5f, 72},
    {5.5f, 0.5f, 74},  {6, 2, 76},     {8, 1, 81},        {9, 0.5f, 79},    {9.5f, 0.5f, 77}, {10, 1, 76},
    {11, 1, 72},       {12, 3, 74},    {16, 1, 76},       {17, 1, 79},      {18, 1, 84},      {19, 0.5f, 83},
    {19.5f, 0.5f, 81}, {20, 1.5f, 79}, {21.5f, 0.5f, 76}, {22, 2, 76},      {24, 1, 77},      {25, 0.5f, 76},
    {25.5f, 0.5f, 74}, {26, 1, 77},    {27, 1, 81},       {28, 2, 79},      {30, 1, 74},      {31, 1, 71}};

// A minor, lively: Am F C G Am F G E (E leads back round to Am).
constexpr Chord kMatchChords[] = {{45, {57, 60, 64, 0}}, {41, {57, 60, 65, 0}}, {48, {55, 60, 64, 0}},
                                  {43, {55, 59, 62, 0}}, {45, {57, 60, 64, 0}}, {41, {57, 60, 65, 0}},
                                  {43, {55, 59, 62, 0}}, {40, {56, 59, 64, 0}}};
constexpr Note kMatchMelody[] = {
    {0, 0.5f, 76}, {0.5f, 0.5f, 74}, {1, 0.5f, 72},     {1.5f, 0.5f, 74},  {2, 1, 76},
    {3, 1, 69},    {4, 0.5f, 72},    {4.5f, 0.5f, 74},  {5, 0.5f, 76},     {5.5f, 0.5f, 79},
    {6, 1.5f, 81}, {7.5f, 0.5f, 79}, {8, 1, 76},        {9, 0.5f, 79},     {9.5f, 0.5f, 76},
    {10, 1, 74},   {11, 1, 72},      {12, 1.5f, 74},    {13.5f, 0.5f, 71}, {14, 1, 74},
    {15, 1, 79},   {16, 0.5f, 76},   {16.5f, 0.5f, 74}, {17, 0.5f, 72},    {17.5f, 0.5f, 74},
    {18, 1, 76},   {19, 1, 81},      {20, 1, 84},       {21, 0.5f, 81},    {21.5f, 0.5f, 79},
    {22, 1, 81},   {23, 1, 76},      {24, 0.5f, 74},    {24.5f, 0.5f, 76}, {25, 1, 79},
    {26, 1, 74},   {27, 1, 71},      {28, 1, 68},       {29, 1, 71},       {30, 2, 76}};

}  // namespace

void RegisterSounds(engine::SoundLibrary& sounds) {
    auto add = [&](std::string_view name, std::vector<int16_t> pcm, bool loop) {
        sounds.Register({std::string(name), kRate, 1, std::move(pcm), loop});
    };
    add(names::kBump, Bump(), false);
    add(names::kClick, Click(), false);
    // The music takes tens of milliseconds to make: off the way to the first frame.
    auto music = [&](std::string_view name, Tune tune) {
        sounds.RegisterMade({std::string(name), kRate, 1, {}, true}, [tune] { return Render(tune); });
    };
    music(names::kMusicMenu, {128.f, 8, kMenuChords, kMenuMelody, std::size(kMenuMelody), false});
    music(names::kMusicMatch, {150.f, 8, kMatchChords, kMatchMelody, std::size(kMatchMelody), true});
}

}  // namespace game::assets
