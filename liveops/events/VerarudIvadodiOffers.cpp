/*
 * Keeps a sliding window of up to three boxes over the ladder and decides when the first may leave
 * it. Open fills the window from the saved reward index; a free box leaves through FreeBuyClicked,
 * a priced one through PurchaseCompleted followed by ContinueClicked. Both ways end in Take, which
 * saves the new index, shifts the boxes and blocks further takes until TakeFinished.
 */
#include "liveops/events/VerarudIvadodiOffers.h"

#include <algorithm>
#include <stdexcept>

#include "liveops/events/OfferEventConfigurations.h"
#include "liveops/events/VerarudIvadodiEventManager.h"
#include "liveops/store/BundleLibrary.h"
#include "liveops/store/IAPManager.h"
#include "progress/records/ProgressUtilities.h"

namespace glimvale {

VerarudIvadodiOffers::VerarudIvadodiOffers(VerarudIvadodiEventManager& events,
                                           const VerarudIvadodiConfiguration& ladder,
                                           const BundleLibrary& library,
                                           ProgressUtilities& progressUtilities,
                                           const IAPManager* store)
    : _events(events),
      _ladder(ladder),
      _library(library),
      _progressUtilities(progressUtilities),
      _store(store) {}

// The index counts from 0 and must be below the number of bundles. The box starts out as a free,
// buyable one and is changed only if the bundle has a product id.
VerarudIvadodiOffers::Box VerarudIvadodiOffers::MakeBox(int ladderIndex) const {
    const IAPProductBundle& configured = _ladder.bundles[static_cast<std::size_t>(ladderIndex)];
    Box box{ladderIndex + 1, &configured, false, {}, true};
    if (configured.gameProductId == Constants::GameProductId::None)
        return box;
    box.priced = true;
    box.buyable = false;
    // If the library has no bundle for the product, the box keeps the configured one.
    if (const IAPProductBundle* sold =
            _library.GetProductBundleFromProductId(configured.gameProductId))
        box.bundle = sold;
    if (!_store)
        return box;
    try {
        // The price comes first, so an exception from either lookup leaves buyable false.
        box.price =
            _store->GetProduct(Constants::GameProductId2StoreProductId.At(configured.gameProductId))
                .localizedPriceString;
        box.buyable = true;
    } catch (const std::out_of_range&) {
        // The store is down: the box shows without a price rather than stopping the placement.
    }
    return box;
}

// Close must come first, because the loop fills on from the current count. With 10 bundles and a
// RewardIndex of 8, only boxes 9 and 10 are placed; with 10, none.
void VerarudIvadodiOffers::Open() {
    Close();
    _events.ActivateEvent();
    const VerarudIvadodiEventData* record = _events.ActiveEvent();
    _nextIndex = record ? std::max(record->RewardIndex, 0) : 0;
    const int bundles = static_cast<int>(_ladder.bundles.size());
    while (_count < ShownBoxes && _nextIndex < bundles)
        _boxes[static_cast<std::size_t>(_count++)] = MakeBox(_nextIndex++);
}

void VerarudIvadodiOffers::Close() {
    _count = 0;
    _nextIndex = 0;
    _firstBought = false;
    _taking = false;
}

bool VerarudIvadodiOffers::FreeBuyClicked() {
    if (_taking || _count == 0 || _boxes[0].priced)
        return false;
    // Granted before Take, which overwrites the first slot with the box behind it.
    _progressUtilities.AddBundleToPlayer(*_boxes[0].bundle);
    Take();
    return true;
}

void VerarudIvadodiOffers::PurchaseCompleted(std::string_view storeProductId) {
    if (_taking || _count == 0 || !_boxes[0].priced)
        return;
    const auto storeId =
        Constants::GameProductId2StoreProductId.TryGet(_boxes[0].bundle->gameProductId);
    if (storeId && *storeId == storeProductId)
        _firstBought = true;
}

bool VerarudIvadodiOffers::ContinueClicked() {
    if (_taking || _count == 0 || !_firstBought)
        return false;
    // Cleared so that this purchase cannot also release the next box.
    _firstBought = false;
    Take();
    return true;
}

void VerarudIvadodiOffers::Take() {
    // The box's place counts from 1, so it equals the ladder index of the box after it: taking box
    // 3 saves index 3, which is box 4.
    _events.SetRewardIndex(_boxes[0].index);
    std::move(_boxes.begin() + 1, _boxes.begin() + _count, _boxes.begin());
    --_count;
    if (_nextIndex < static_cast<int>(_ladder.bundles.size()))
        _boxes[static_cast<std::size_t>(_count++)] = MakeBox(_nextIndex++);
    _taking = true;
}

void VerarudIvadodiOffers::TakeFinished() {
    _taking = false;
}

}  // namespace glimvale
