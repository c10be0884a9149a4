#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/IConnectedBlocker.h"
#include "items/blockers/Blocker.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"

namespace glimvale {

// A blocker drawn joined to the connected blockers around it: a side or corner neighbour gets a
// connection piece between the two, three in an L a corner piece, four in a 2 x 2 square a
// centre piece. The board generator makes the joins once the level is placed (each join is
// offered more than once; a join already made is not made again) and the pieces go with the
// blocker: when it leaves the board, every piece it shares is destroyed, including corner and
// square pieces shared with blockers that stay, and both sides forget the join.
//
// A connected blocker may carry an inner first stage, a second connected blocker on the same
// cell (not attached to the tile) that waits contained, takes a hit with every hit that leaves
// the outer one standing, and so breaks one stage earlier. A blocker placed with less than its
// template's health starts without it.
//
// Pieces are copies of `connectionPrefab` (a switched-off part of the template), children of
// the blocker that made them, named by their role ("Up Connection", "Down Connection", "Left
// Connection", "Right Connection", "Diagonal Connection", "Corner Connection", "Four
// Connection"). Straight pieces are placed measuring towards positive x and y, so the board
// offers a straight join from the blocker with the smaller column or row first.
class ConnectedBlocker : public Blocker, public IConnectedBlocker {
public:
    static constexpr std::string_view UpConnectionName = "Up Connection";
    static constexpr std::string_view DownConnectionName = "Down Connection";
    static constexpr std::string_view LeftConnectionName = "Left Connection";
    static constexpr std::string_view RightConnectionName = "Right Connection";
    static constexpr std::string_view DiagonalConnectionName = "Diagonal Connection";
    static constexpr std::string_view CornerConnectionName = "Corner Connection";
    static constexpr std::string_view FourConnectionName = "Four Connection";

    // --- Template values -----------------------------------------------------------------
    // Sprite names; an empty one is absent.
    std::string leftConnectionSprite;
    std::string rightConnectionSprite;
    std::string upConnectionSprite;
    std::string downConnectionSprite;
    std::string diagonalConnectionSprite;
    std::string upCornerConnectionSprite;
    std::string downCornerConnectionSprite;
    std::string fourConnectionSprite;
    engine::Ref<engine::GameObject> connectionPrefab;  // carries a sprite renderer
    bool activateFirstStage = false;
    engine::Ref<ConnectedBlocker> firstStagePrefab;
    // Straight pieces; diagonal +1, corner +2, square +3.
    int sortingOrderStart = 0;
    float leftOffset = -0.29f;
    float rightOffset = 0.29f;
    float upOffset = 0.29f;
    float downOffset = -0.29f;
    float cornerOffset = 0.0f;
    std::shared_ptr<engine::Material> straight1Material;
    std::shared_ptr<engine::Material> straight2Material;
    std::shared_ptr<engine::Material> cornerMaterial;
    std::shared_ptr<engine::Material> fourMaterial;
    std::shared_ptr<engine::Material> diagonalMaterial;  // kept for the template; no piece uses it

    ConnectedBlocker() = default;
    ConnectedBlocker(const ConnectedBlocker&) = default;

    // Makes the first stage, when the template asks for one.
    void Awake() override;
    void OnDisable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;
    // The sprite of the health left, then one hit on the first stage while the blocker stands.
    void UpdateSprites() override;

    // --- IConnectedBlocker ---------------------------------------------------------------
    void RemoveAndDisableFirstStage() override;
    void SetPositionOfFirstStage() override;
    void ConnectBlocker2(IConnectedBlocker& neighbour) override;
    void ConnectBlocker3(IConnectedBlocker& first, IConnectedBlocker& second) override;
    void ConnectBlocker4(IConnectedBlocker& first, IConnectedBlocker& second,
                         IConnectedBlocker& third) override;

    void ConnectBlocker2(ConnectedBlocker& other);
    void ConnectBlocker3(ConnectedBlocker& connectedBlocker1, ConnectedBlocker& connectedBlocker2);
    void ConnectBlocker4(ConnectedBlocker& connectedBlocker1, ConnectedBlocker& connectedBlocker2,
                         ConnectedBlocker& connectedBlocker3);
    // Records a piece shared with `other` (once).
    void AddConnection(ConnectedBlocker& other, engine::SpriteRenderer& renderer);
    // Forgets the join with `other` on both sides.
    void DisconnectBlocker(ConnectedBlocker& other);

    // The pieces shared with `other` that still exist; empty when not joined.
    std::vector<engine::SpriteRenderer*> ConnectionsWith(const ConnectedBlocker& other) const;
    // Whether a join with `other` is recorded (a diagonal join without a sprite has no piece).
    bool HasConnectionEntry(const ConnectedBlocker& other) const;
    ConnectedBlocker* FirstStage() const { return firstStage.Get(); }

    engine::Ref<ConnectedBlocker> firstStage;

private:
    struct Connection {
        engine::Ref<ConnectedBlocker> other;
        std::vector<engine::Ref<engine::SpriteRenderer>> pieces;
    };

    Connection* FindConnectionByHandle(const engine::Ref<ConnectedBlocker>& other);
    Connection* FindConnection(const ConnectedBlocker& other);
    const Connection* FindConnection(const ConnectedBlocker& other) const;
    Connection& EntryFor(ConnectedBlocker& other);
    bool SharesPieceNamed(const ConnectedBlocker& a, const ConnectedBlocker& b,
                          std::string_view name) const;
    bool HasPieceNamed(const ConnectedBlocker& other, std::string_view name) const;
    // A new piece under this blocker at world `position`, rotated by `angle` degrees.
    engine::SpriteRenderer* MakePiece(std::string_view name, const engine::Vector3& position,
                                      float angle, const std::string& sprite, int sortingOrder,
                                      const std::shared_ptr<engine::Material>& material);
    // Whether every blocker of a join has a first stage, so the stages join too.
    static bool AllHaveFirstStages(std::initializer_list<const ConnectedBlocker*> blockers);

    std::vector<Connection> _connectedBlocker2SpriteRenderers;
};

}  // namespace glimvale
