#include "assets/draw.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace game::assets {
namespace {

thread_local RowBand tBand;

// Below this a band costs more in hand-over than it saves.
constexpr int kMinBandPixels = 96 * 96;
constexpr int kMinBandRows = 16;  // one tile of Canvas::Fill
// Bands per thread: rows differ in cost, and a thread done early takes another band.
constexpr int kBandsPerThread = 2;
constexpr int kMaxPaintThreads = 8;

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

int Cores() {
    if (!kThreads) return 1;
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxPaintThreads);
}

std::atomic<int> gPaintThreads{Cores()};

// Threads kept waiting for bands to paint, so that a picture costs a wake-up rather than a
// thread's creation.
class BandWorkers {
public:
    static BandWorkers& Get() {
        static BandWorkers workers;
        return workers;
    }
    ~BandWorkers() {
        {
            std::lock_guard lock(m_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // Runs job(0..count-1) on up to `threads` threads, this one included, and returns when all
    // are done. Pictures are painted one at a time: a second caller waits its turn.
    void Run(int count, int threads, const std::function<void(int)>& job) {
        std::lock_guard turn(turn_);
        std::unique_lock lock(m_);
        Grow(threads);
        job_ = &job;
        count_ = count;
        next_ = 0;
        done_ = 0;
        lock.unlock();
        wake_.notify_all();
        lock.lock();
        while (next_ < count_) {
            const int i = next_++;
            lock.unlock();
            Do(job, i);
            lock.lock();
            ++done_;
        }
        finished_.wait(lock, [this] { return done_ == count_; });
        job_ = nullptr;
        // Thrown by any band (out of memory), it comes out here once every band is done with `job`.
        if (std::exception_ptr failed = std::exchange(failed_, nullptr)) std::rethrow_exception(failed);
    }

    // Makes the threads for `threads` at once, so that they are up before the first picture.
    void Prepare(int threads) {
        std::lock_guard turn(turn_);
        std::lock_guard lock(m_);
        Grow(threads);
    }

private:
    void Grow(int threads) {
        for (int n = static_cast<int>(threads_.size()); n < threads - 1; ++n) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the ones there are paint it all
            }
        }
    }

    void Do(const std::function<void(int)>& job, int i) {
        try {
            job(i);
        } catch (...) {
            std::lock_guard lock(m_);
            if (!failed_) failed_ = std::current_exception();
        }
    }

    void Work() {
        std::unique_lock lock(m_);
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || (job_ && next_ < count_); });
            if (quit_) return;
            const int i = next_++;
            const std::function<void(int)>& job = *job_;
            lock.unlock();
            Do(job, i);
            lock.lock();
            if (++done_ == count_) finished_.notify_one();
        }
    }

    std::mutex turn_, m_;
    std::condition_variable wake_, finished_;
    std::vector<std::thread> threads_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0, next_ = 0, done_ = 0;
    bool quit_ = false;
    std::exception_ptr failed_;
};

}  // namespace

BandScope::BandScope(RowBand band) : outer_(tBand) {
    tBand = {std::max(band.y0, outer_.y0), std::min(band.y1, outer_.y1)};
}

BandScope::~BandScope() {
    tBand = outer_;
}

RowBand CurrentBand() {
    return tBand;
}

void SetPaintThreads(int threads) {
    gPaintThreads = kThreads ? std::clamp(threads, 1, kMaxPaintThreads) : 1;
}

int PaintThreads() {
    return gPaintThreads;
}

void PreparePaintThreads() {
    if (PaintThreads() > 1) BandWorkers::Get().Prepare(PaintThreads());
}

void PaintInBands(engine::Bitmap& out, const std::function<void(engine::Bitmap&)>& paint) {
    const RowBand whole = tBand;
    const int y0 = std::clamp(whole.y0, 0, out.h), y1 = std::clamp(whole.y1, y0, out.h);
    const int rows = y1 - y0;
    const long pixels = static_cast<long>(out.w) * rows;
    const int threads = PaintThreads();
    const int bands =
        std::min({threads * kBandsPerThread, rows / kMinBandRows, static_cast<int>(pixels / kMinBandPixels)});
    if (threads <= 1 || bands <= 1) {
        paint(out);
        return;
    }
    BandWorkers::Get().Run(bands, std::min(threads, bands), [&](int i) {
        BandScope band({y0 + rows * i / bands, y0 + rows * (i + 1) / bands});
        paint(out);
    });
}

namespace sdf {

float Polygon(Vec2 p, std::span<const Vec2> v) {
    if (v.size() < 3) return 1e9f;
    Vec2 w0 = p - v[0];
    float d = Dot(w0, w0);
    float s = 1.f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        float len2 = Dot(e, e);
        Vec2 b = w - e * (len2 > 0.f ? Clamp01(Dot(w, e) / len2) : 0.f);
        d = std::min(d, Dot(b, b));
        // Crossing count along +x decides inside or out, whatever the winding.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

Wedges::Wedges(int count, float offsetRad) : count_(std::clamp(count, 1, kMaxLines)) {
    for (int k = 0; k < count_; ++k) {
        float a = offsetRad + kPi * static_cast<float>(k) / static_cast<float>(count_);
        normals_[static_cast<size_t>(k)] = {-std::sin(a), std::cos(a)};
    }
}

float Wedges::operator()(Vec2 p) const {
    float d = 1e9f;
    int positive = 0;
    for (int k = 0; k < count_; ++k) {
        float side = Dot(normals_[static_cast<size_t>(k)], p);
        d = std::min(d, std::fabs(side));
        positive += side > 0.f ? 1 : 0;
    }
    return (positive % 2 == 0) ? -d : d;
}

}  // namespace sdf

Bounds BoundsOf(std::span<const Vec2> points) {
    Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vec2 p : points) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

Paint Paint::Linear(Vec2 from, Color ca, Vec2 to, Color cb) {
    Paint p(ca);
    p.kind = Kind::Linear;
    p.b = cb;
    p.origin = from;
    Vec2 d = to - from;
    float len2 = Dot(d, d);
    p.axis = len2 > 0.f ? d / len2 : Vec2{};
    return p;
}

Paint Paint::Radial(Vec2 centre, float radius, Color inner, Color outer) {
    Paint p(inner);
    p.kind = Kind::Radial;
    p.b = outer;
    p.origin = centre;
    p.axis = {radius > 0.f ? 1.f / radius : 0.f, 0.f};
    return p;
}

Canvas::Canvas(engine::Bitmap& bmp) : bmp_(bmp) {
    KeepToBand();
    scale_ = std::max(0.5f * static_cast<float>(std::min(bmp.w, bmp.h)), 0.5f);
    cx_ = 0.5f * static_cast<float>(bmp.w);
    cy_ = 0.5f * static_cast<float>(bmp.h);
    halfW_ = cx_ / scale_;
    halfH_ = cy_ / scale_;
}

Canvas::Canvas(engine::Bitmap& bmp, float designHalfW, float designHalfH) : bmp_(bmp) {
    KeepToBand();
    scale_ = std::min(static_cast<float>(bmp.w) / (2.f * designHalfW),
                      static_cast<float>(bmp.h) / (2.f * designHalfH));
    scale_ = std::max(scale_, 1e-3f);
    cx_ = 0.5f * static_cast<float>(bmp.w);
    cy_ = 0.5f * static_cast<float>(bmp.h);
    halfW_ = cx_ / scale_;
    halfH_ = cy_ / scale_;
}

void Canvas::KeepToBand() {
    const RowBand band = CurrentBand();
    rowBegin_ = std::clamp(band.y0, 0, bmp_.h);
    rowEnd_ = std::clamp(band.y1, rowBegin_, bmp_.h);
}

void Canvas::Flood(const Paint& p) {
    for (int y = rowBegin_; y < rowEnd_; ++y) {
        uint8_t* row = bmp_.At(0, y);
        for (int x = 0; x < bmp_.w; ++x) {
            BlendPixel(row + static_cast<size_t>(x) * 4,
                       p.At(ToUnits(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)), 1.f);
        }
    }
}

}  // namespace game::assets
