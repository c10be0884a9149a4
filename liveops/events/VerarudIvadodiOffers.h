#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace glimvale {

struct BundleLibrary;
class IAPManager;
struct IAPProductBundle;
class ProgressUtilities;
class VerarudIvadodiEventManager;
struct VerarudIvadodiConfiguration;

// The boxes the ladder's popup shows, three at most from the record's RewardIndex, and the
// rules of taking the first one; the popup plays what these decide.
//
//  - Only the first box can be taken, and only while no take is running: between a take and
//    TakeFinished (the popup's exit and move animations) every report is ignored, so a second
//    tap cannot take the box behind it, unpaid or past the last.
//  - A free first box is taken by its buy report and granted here.
//  - A priced first box is granted by the store; its purchase is noted when it completes
//    while the popup is open, and the ladder moves on when the payment screen's continue is
//    pressed.
//  - A priced box shows the store's price; while the store is down (not started, failed, or
//    without the product) it shows none and cannot be bought.
class VerarudIvadodiOffers {
public:
    static constexpr int ShownBoxes = 3;

    struct Box {
        int index = 0;                             // 1-based place of the bundle in the ladder
        const IAPProductBundle* bundle = nullptr;  // the Bundle Library's for a priced box
        bool priced = false;
        std::string price;     // the store's; empty for a free box and while the store is down
        bool buyable = false;  // a free box, or a priced one the store sells now
    };

    VerarudIvadodiOffers(VerarudIvadodiEventManager& events,
                         const VerarudIvadodiConfiguration& ladder, const BundleLibrary& library,
                         ProgressUtilities& progressUtilities, const IAPManager* store);

    // Activates the event and places the boxes from the record's RewardIndex.
    void Open();
    // Forgets the boxes, a noted purchase and a running take.
    void Close();

    // The shown boxes, first (the one that can be taken) to third.
    std::span<const Box> Boxes() const { return {_boxes.data(), static_cast<std::size_t>(_count)}; }
    bool IsTaking() const { return _taking; }

    // The free buy report; true when it took the first box.
    bool FreeBuyClicked();
    // A purchase completed: noted when it is the first box's product.
    void PurchaseCompleted(std::string_view storeProductId);
    // The payment screen's continue; true when it took the first box.
    bool ContinueClicked();
    // The taken box's exit and the boxes' move ended: the new first box can be taken.
    void TakeFinished();

private:
    Box MakeBox(int ladderIndex) const;
    void Take();

    VerarudIvadodiEventManager& _events;
    const VerarudIvadodiConfiguration& _ladder;
    const BundleLibrary& _library;
    ProgressUtilities& _progressUtilities;
    const IAPManager* _store;  // none: every priced box is unpriced
    std::array<Box, ShownBoxes> _boxes{};
    int _count = 0;
    int _nextIndex = 0;  // the ladder index of the next bundle to place
    bool _firstBought = false;
    bool _taking = false;
};

}  // namespace glimvale
