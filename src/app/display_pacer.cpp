#include "app/display_pacer.h"

#include <algorithm>
#include <cmath>

namespace game::app {

namespace {
// A present that took this much of a period waited for a refresh.
constexpr double kWaitedShare = 0.25;
// The work budget: the slowest recent frame, a little more, and a margin for the system's wake-up.
constexpr double kWorkSlack = 1.25;
constexpr double kWakeMargin = 0.0015;
// A measured period is trusted within this share of the stated one.
constexpr double kPeriodTrust = 0.05;
}  // namespace

DisplayPacer::DisplayPacer(double nominalPeriod) : nominal_(nominalPeriod), period_(nominalPeriod) {}

double DisplayPacer::Budget() const {
    double worst = 0;
    for (int i = 0; i < workCount_; ++i) worst = std::max(worst, work_[i]);
    return std::min(worst * kWorkSlack + kWakeMargin, period_ * 0.8);
}

double DisplayPacer::WakeTime() const {
    return target_ - Budget();
}

void DisplayPacer::Catch(double now) {
    if (anchored_ && target_ < now) target_ += std::ceil((now - target_) / period_) * period_;
}

void DisplayPacer::Skipped() {
    if (anchored_) target_ += period_;
}

void DisplayPacer::Presented(double before, double after) {
    if (nominal_ <= 0) return;
    work_[workNext_] = std::max(0.0, before - workStart_);
    workNext_ = (workNext_ + 1) % kWorkWindow;
    workCount_ = std::min(workCount_ + 1, kWorkWindow);
    const bool waited = after - before > period_ * kWaitedShare;
    if (!waited) {
        if (!anchored_) {
            if (++failedProbes_ >= kProbesBeforeGivingUp) nominal_ = 0;
            return;
        }
        // Queued for the refresh it was aimed at.
        target_ += period_;
        if (++sinceProbe_ >= probeAfter_) {
            sinceProbe_ = 0;
            probeAfter_ = std::min(probeAfter_ * 2, kProbeEvery);
            probeNext_ = true;
        }
        return;
    }
    // Returned on a refresh: the one that showed the frame before it.
    if (anchored_) {
        const double span = after - anchor_;
        const double n = std::round(span / period_);
        if (n >= 1) {
            const double measured = span / n;
            if (std::fabs(measured - nominal_) <= nominal_ * kPeriodTrust) period_ = measured;
        }
    }
    anchored_ = true;
    anchor_ = after;
    // This frame shows at the next refresh; the coming one aims at the one after.
    target_ = after + 2 * period_;
    probeNext_ = false;
    sinceProbe_ = 0;
}

}  // namespace game::app
