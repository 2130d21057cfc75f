#pragma once

namespace game::app {

// Times a vsynced window's frames from its display rather than from the step clock: a frame's work
// starts just long enough before the refresh that will show it, so an event waits about half a
// refresh for the frame that reads it, and no frame ever queues behind another.
//
// The refreshes are learnt from the presents that had to wait for one (such a present returns right
// on a refresh). Now and then the pacer asks for two frames back to back, so that the second waits
// and shows where the refreshes really are; between such probes, frames are aimed one measured period
// apart.
class DisplayPacer {
public:
    // `nominalPeriod`: the display's refresh period as the system states it; 0 when presents wait
    // for nothing, and then the pacer does nothing.
    explicit DisplayPacer(double nominalPeriod);

    // Whether frames are being timed from the display: a period is known and a refresh was seen.
    bool active() const { return anchored_; }
    // The refresh the coming frame is aimed at (while active).
    double target() const { return target_; }
    // When the coming frame's work should start (while active).
    double WakeTime() const;
    // A frame's work starts at `now`; its steps and drawing follow.
    void WorkStarted(double now) { workStart_ = now; }
    // Its present was called at `before` and returned at `after`.
    void Presented(double before, double after);
    // A pass that showed nothing (no step fell due): the next refresh is aimed at instead.
    void Skipped();
    // Whether the coming frame is a probe, to be started at once rather than at WakeTime: one now and
    // then, and every frame until a refresh has been seen.
    bool probing() const { return nominal_ > 0 && (probeNext_ || !anchored_); }
    // Late for the aimed refresh (work overran, or the window was away): the next one still ahead.
    void Catch(double now);

    double period() const { return period_; }

    // Frames between two probes: few at first, while the period is still the stated one, then more
    // as it is measured over longer spans; and how many recent frames' work the budget looks at.
    static constexpr int kFirstProbeAfter = 30;
    static constexpr int kProbeEvery = 600;
    static constexpr int kWorkWindow = 32;
    // Presents that never wait are not paced by the display after all: the pacer then gives up.
    static constexpr int kProbesBeforeGivingUp = 8;

private:
    double Budget() const;

    double nominal_ = 0;
    double period_ = 0;
    bool anchored_ = false;
    double anchor_ = 0;  // the last refresh seen
    double target_ = 0;
    double workStart_ = 0;
    double work_[kWorkWindow] = {};
    int workCount_ = 0;  // up to kWorkWindow
    int workNext_ = 0;
    int sinceProbe_ = 0;
    int probeAfter_ = kFirstProbeAfter;
    bool probeNext_ = false;
    int failedProbes_ = 0;  // presents that never waited before any refresh was seen
};

}  // namespace game::app
