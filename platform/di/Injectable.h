#pragma once

#include <type_traits>

#include "platform/di/Container.h"
#include "platform/engine/MonoBehaviour.h"

namespace di {

namespace detail {
// Stands in for IInjectable when the base already is one; one type per class
// so that no base appears twice.
template <class Self>
struct AlreadyInjectable {};
}  // namespace detail

// The base of a component that takes dependencies through its injection
// methods (InstallDependencies, Construct, InjectDependencies):
//
//   class Board : public di::Injectable<Board, WorkMonitorableBehaviour> {
//   public:
//       void InstallDependencies(IClientManager& clientManager, di::Container& container, ...);
//
// Containers inject it when they copy a template holding it, when they add it
// and when asked to; the base's injection methods run first. A class that adds
// injection methods to an injectable base derives from Injectable<Self, Base>
// again rather than from Base.
template <class Self, class Base = engine::MonoBehaviour>
class Injectable : public Base,
                   public std::conditional_t<std::is_base_of_v<IInjectable, Base>,
                                             detail::AlreadyInjectable<Self>, IInjectable> {
public:
    using InjectedClass = Self;

    void InjectFrom(Container& container) override {
        if constexpr (std::is_base_of_v<IInjectable, Base>) {
            Base::InjectFrom(container);
            detail::InjectMethods<Self, Base>(static_cast<Self&>(*this), container);
        } else {
            detail::InjectMethods<Self>(static_cast<Self&>(*this), container);
        }
    }

protected:
    using Base::Base;
    Injectable() = default;
    Injectable(const Injectable&) = default;
};

}  // namespace di
