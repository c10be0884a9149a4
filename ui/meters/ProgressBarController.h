#pragma once

#include <deque>
#include <functional>

#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace glimvale {

class ProgressBar;

// Feeds a bar with amounts that may come faster than it animates and may overflow it. A fill
// while another plays is queued; what goes past the maximum is queued too. When a fill leaves
// the bar full, the completely-filled action runs and the bar is emptied; then the next queued
// step fills, and once nothing is queued the filling-completed action runs. A paused
// controller finishes its fill and keeps its queue until Unpause.
//
// A bar that is still full after its reset (the mega spinner's) drops what is queued.
// A bar whose maximum is not set yet (0 or less) plays nothing: what it is given waits in one
// queued step until FillRemaining, once it has a maximum.
//
// Queued steps each hold at most the bar's maximum: an amount tops up the last step below the
// maximum and starts a new step with what does not fit (which a later fill splits again).
//
// A plain object beside the screen that made it; it holds the bar by handle and stops its fill
// when disposed. Main thread only.
class ProgressBarController {
public:
    struct Amount {
        int Value = 0;
    };

    ProgressBarController(ProgressBar& progressBar,
                          std::function<void()> onProgressBarCompletelyFilled,
                          std::function<void()> onProgressBarFillingCompleted = {});
    virtual ~ProgressBarController();
    ProgressBarController(const ProgressBarController&) = delete;
    ProgressBarController& operator=(const ProgressBarController&) = delete;

    void Fill(int amount);
    void AddFillAmountToQueue(int amount);
    void FillRemaining();
    void EmptyQueue() { _fillStepsQueue.clear(); }
    bool IsFilling() const { return _fillSequence.IsPlaying(); }
    void Pause() { _paused = true; }
    void Unpause();
    virtual void Dispose();

    const std::deque<Amount>& Queue() const { return _fillStepsQueue; }

private:
    void FillCompleted();

    engine::Ref<ProgressBar> _progressBar;
    std::deque<Amount> _fillStepsQueue;
    std::function<void()> _progressBarCompletelyFilledCallback;
    std::function<void()> _progressBarFillingCompletedCallback;
    tween::Sequence _fillSequence;
    bool _paused = false;
};

}  // namespace glimvale
