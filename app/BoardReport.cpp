/*
 * Draws a board as text, one grid for each layer in use, followed by a legend with counts. Symbols
 * are worked out once for all item kinds, in the order of the enum's entries, and don't depend on
 * the board being drawn. While drawing, WriteBoard counts the kinds it meets, and the legend is
 * written from those counts.
 */
#include "app/BoardReport.h"

#include <array>
#include <cctype>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/constants/Constants.h"
#include "items/Item.h"

namespace glimvale {

namespace {

using Symbol = std::array<char, 2>;

// Two characters from the kind's name: the initials of its words ("BluePiece" "BP"), else
// its first letters; a symbol already taken by a kind listed earlier moves on to the name's
// other letters, then to digits.
class KindSymbols {
public:
    KindSymbols() {
        for (const auto& entry : Constants::EnumEntries<Constants::ItemType>) {
            if (entry.value == Constants::ItemType::None)
                continue;
            _symbols.emplace(entry.value, Choose(entry.name));
        }
    }

    std::string_view Of(Constants::ItemType kind) const {
        auto found = _symbols.find(kind);
        return found == _symbols.end() ? std::string_view("??")
                                       : std::string_view(found->second.data(), 2);
    }

private:
    // The first character is fixed and only the second varies. "BluePiece" has the initials "BP",
    // so P is tried first and gives "BP"; were that taken, the letters of "luePiece" would follow,
    // then the digits. "Grass" has one capital, so its second letter gives "Gr".
    Symbol Choose(std::string_view name) {
        std::string initials;
        for (char c : name)
            if (std::isupper(static_cast<unsigned char>(c)) ||
                std::isdigit(static_cast<unsigned char>(c)))
                initials += c;
        const char first = name.empty() ? '?' : name.front();
        std::string candidates;
        if (initials.size() >= 2)
            candidates += initials[1];
        candidates += name.substr(1);
        candidates += "0123456789";
        for (char second : candidates) {
            Symbol symbol{first, second};
            // The emplace both tests and reserves the symbol, which is why the order of the enum's
            // entries decides who gets the first choice.
            if (_taken.emplace(symbol.data(), 2).second)
                return symbol;
        }
        return {'?', '?'};
    }

    std::map<Constants::ItemType, Symbol> _symbols;
    std::set<std::string, std::less<>> _taken;
};

// Built on the first call and shared by later ones, so the symbols stay the same for the whole
// process.
const KindSymbols& Symbols() {
    static const KindSymbols symbols;
    return symbols;
}

struct Layer {
    Constants::ItemOrder order;
    std::string_view name;
};
constexpr Layer Layers[] = {
    {Constants::ItemOrder::Fore, "Fore"},
    {Constants::ItemOrder::Mid, "Mid"},
    {Constants::ItemOrder::Back, "Back"},
};

}  // namespace

void WriteBoard(const TileMatrix& grid, std::ostream& out) {
    std::map<Constants::ItemType, int> used;  // kind order keeps the legend stable
    for (const Layer& layer : Layers) {
        bool any = false;
        for (Tile* tile : grid.GetAllInsideBorderTiles())
            any = any || tile->GetItemAtOrder(layer.order) != nullptr;
        if (!any)
            continue;
        out << layer.name << " layer:\n";
        // Row 0 is the bottom of the board, so counting down prints the top row first.
        for (int y = grid.Height() - 1; y >= 0; --y) {
            std::string row = "   ";
            for (int x = 0; x < grid.Width(); ++x) {
                const Tile* tile = grid.TryGet(x, y);
                row += ' ';
                if (!tile || !tile->IsInsideBorder()) {
                    row += "  ";
                } else if (const Item* item = tile->GetItemAtOrder(layer.order)) {
                    row += Symbols().Of(item->itemType);
                    ++used[item->itemType];
                } else {
                    row += "--";
                }
            }
            // Cells outside the playing area add blanks, and those at the end of a row are cut.
            // Blanks before or between playing cells stay, since they keep the columns aligned at
            // three characters a cell.
            while (!row.empty() && row.back() == ' ')
                row.pop_back();
            out << row << '\n';
        }
    }
    out << "Legend:";
    const char* separator = " ";
    for (const auto& [kind, count] : used) {
        out << separator << Symbols().Of(kind) << ' ' << Constants::ToString(kind) << " x "
            << count;
        separator = ", ";
    }
    if (used.empty())
        out << " no items";
    out << '\n';
}

}  // namespace glimvale
