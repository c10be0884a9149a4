/*
 * Keeps one list of curtain handles per item type in a single map that the four calls share.
 * Adding and removing maintain the lists, while the two queries skip handles whose curtain is gone
 * and read an unknown type as an empty list, without creating an entry for it.
 */
#include "items/CurtainRegistry.h"

#include <algorithm>

namespace glimvale {

std::map<Constants::ItemType, CurtainRegistry::CurtainList>&
CurtainRegistry::CurtainType2ActiveCurtains() {
    // Built on first use, so no other static initialiser can reach the map too early.
    static std::map<Constants::ItemType, CurtainList> lists;
    return lists;
}

void CurtainRegistry::Add(Constants::ItemType curtainType, ICurtain& curtain) {
    CurtainList& list = CurtainType2ActiveCurtains()[curtainType];
    if (std::find(list.begin(), list.end(), &curtain) == list.end())
        list.emplace_back(&curtain);
}

void CurtainRegistry::Remove(Constants::ItemType curtainType, ICurtain& curtain) {
    auto found = CurtainType2ActiveCurtains().find(curtainType);
    if (found == CurtainType2ActiveCurtains().end())
        return;
    // Dead handles go in the same pass; an emptied list stays in the map.
    std::erase_if(found->second, [&curtain](const engine::Ref<ICurtain>& listed) {
        return listed == nullptr || listed == &curtain;
    });
}

bool CurtainRegistry::HasActiveCurtains(Constants::ItemType curtainType) {
    auto found = CurtainType2ActiveCurtains().find(curtainType);
    return found != CurtainType2ActiveCurtains().end() &&
           std::any_of(found->second.begin(), found->second.end(),
                       [](const engine::Ref<ICurtain>& listed) { return listed != nullptr; });
}

ICurtain* CurtainRegistry::FindCurtainWithCapacity(Constants::ItemType curtainType) {
    auto found = CurtainType2ActiveCurtains().find(curtainType);
    if (found == CurtainType2ActiveCurtains().end())
        return nullptr;
    for (const engine::Ref<ICurtain>& listed : found->second)
        if (ICurtain* curtain = listed.Get(); curtain && curtain->Capacity() > 0)
            return curtain;
    return nullptr;
}

}  // namespace glimvale
