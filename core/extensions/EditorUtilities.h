#pragma once

namespace glimvale::EditorUtilities {

// In the development editor this marks an asset as changed so it gets saved;
// the game has no editor, so there is nothing to mark.
template <class T>
constexpr void MarkObjectAsDirty(const T&) noexcept {}

}  // namespace glimvale::EditorUtilities
