#include "ui/meters/ProgressBarController.h"

#include <algorithm>
#include <utility>

#include "ui/meters/ProgressBar.h"

namespace glimvale {

ProgressBarController::ProgressBarController(ProgressBar& progressBar,
                                             std::function<void()> onProgressBarCompletelyFilled,
                                             std::function<void()> onProgressBarFillingCompleted)
    : _progressBar(&progressBar),
      _progressBarCompletelyFilledCallback(std::move(onProgressBarCompletelyFilled)),
      _progressBarFillingCompletedCallback(std::move(onProgressBarFillingCompleted)) {}

ProgressBarController::~ProgressBarController() {
    Dispose();
}

void ProgressBarController::Dispose() {
    // The completion step refers to this controller: it must not outlive it.
    _fillSequence.Kill();
    _fillSequence = {};
}

void ProgressBarController::Fill(int amount) {
    ProgressBar* bar = _progressBar.Get();
    if (!bar)
        return;
    // A bar without a maximum yet has no room at all: filling it would count as full at once,
    // over and over. The amount waits in the queue until the bar has a maximum.
    if (IsFilling() || bar->MaxValue() <= 0) {
        AddFillAmountToQueue(amount);
        return;
    }
    const int room = bar->MaxValue() - bar->CurrentValue();
    if (amount > room) {
        AddFillAmountToQueue(amount - room);
        amount = room;
    }
    _fillSequence = bar->Fill(amount);
    // A bar may have nothing to play (a full DovrasGift bar): the fill is over at once.
    if (!_fillSequence.IsActive()) {
        FillCompleted();
        return;
    }
    _fillSequence.OnComplete([this] { FillCompleted(); });
    bar->ShowFiller();
    _fillSequence.Play();
}

void ProgressBarController::FillCompleted() {
    _fillSequence = {};
    if (ProgressBar* bar = _progressBar.Get(); bar && bar->CurrentValue() == bar->MaxValue()) {
        if (_progressBarCompletelyFilledCallback)
            _progressBarCompletelyFilledCallback();
        bar->ResetProgressBarFiller();
        // A bar that stays full when reset (the mega spinner's) takes nothing more: what is
        // queued would only count as full again, for ever.
        if (bar->MaxValue() > 0 && bar->CurrentValue() == bar->MaxValue())
            _fillStepsQueue.clear();
    }
    if (!_paused)
        FillRemaining();
}

void ProgressBarController::FillRemaining() {
    if (!_fillStepsQueue.empty()) {
        const int amount = _fillStepsQueue.front().Value;
        _fillStepsQueue.pop_front();
        Fill(amount);
    } else if (_progressBarFillingCompletedCallback) {
        _progressBarFillingCompletedCallback();
    }
}

void ProgressBarController::AddFillAmountToQueue(int amount) {
    const ProgressBar* bar = _progressBar.Get();
    const int maxValue = bar ? bar->MaxValue() : 0;
    if (maxValue <= 0) {
        if (_fillStepsQueue.empty())
            _fillStepsQueue.push_back({amount});
        else
            _fillStepsQueue.back().Value += amount;
        return;
    }
    auto open = std::find_if(_fillStepsQueue.rbegin(), _fillStepsQueue.rend(),
                             [maxValue](const Amount& step) { return step.Value < maxValue; });
    if (open == _fillStepsQueue.rend()) {
        _fillStepsQueue.push_back({amount});
        return;
    }
    const int sum = open->Value + amount;
    if (sum <= maxValue) {
        open->Value = sum;
        return;
    }
    open->Value = maxValue;
    _fillStepsQueue.push_back({sum - maxValue});
}

void ProgressBarController::Unpause() {
    _paused = false;
    // A fill still playing goes on with the queue when it completes.
    if (!IsFilling())
        FillRemaining();
}

}  // namespace glimvale
