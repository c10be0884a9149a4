/*
 * Draws one frame of the loaded scenes with SDL, the world first and the interface over it. Draw
 * empties the per-frame lists, Collect walks the object trees to fill them with items, masks and
 * clips, and after sorting each item goes to the draw method for its kind. Masks and clips are all
 * gathered before any item is drawn, so an item can be cut by one found later in the tree. The
 * vertex and index lists are scratch space, refilled by each method that uses them, and a method
 * that sets the renderer's clip takes it off again.
 */
#include "platform/backends/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "platform/backends/SpriteAtlas.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/LineRenderer.h"
#include "platform/presentation/Material.h"
#include "platform/presentation/ParticleLook.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SortingGroup.h"
#include "platform/presentation/SpriteMask.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/text/Fonts.h"
#include "platform/text/Text.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace backends {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// The clamp comes before the cast because a Uint8 wraps: 1.5 would become 383 and end up as 127
// instead of 255. Halves round up, so 0.5 gives 127.5 and then 128.
Uint8 Channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(const Color& color) {
    return {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
}

// The modulation stays on the texture after the call, and the texture is shared by whatever shows
// the same sprite, so it has to be set again for each tinted copy.
void Tint(SDL_Texture* texture, const Color& color) {
    SDL_SetTextureColorMod(texture, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(texture, Channel(color.a));
}

// Whole pixels that cover a rectangle's part, for a clip.
SDL_Rect Covering(const SDL_FRect& rect) {
    // Edges round outward so that partly covered pixels stay inside the clip: x 10.2 with width
    // 5.5 ends at 15.7 and gives 10 to 16, a width of 6. floor is used rather than a bare cast,
    // which would round negative positions toward zero.
    const int left = static_cast<int>(std::floor(rect.x));
    const int top = static_cast<int>(std::floor(rect.y));
    return {left, top, static_cast<int>(std::ceil(rect.x + rect.w)) - left,
            static_cast<int>(std::ceil(rect.y + rect.h)) - top};
}

// Calls visit(part) with the whole pixels of `where` less `hole` (a part of it): above, below,
// and left and right between.
template <class Visit>
void ForEachPartOutside(const SDL_FRect& where, const SDL_FRect& hole, Visit&& visit) {
    // The upper and lower parts take the full width and the side parts only the hole's height, so
    // no two parts overlap. An overlap would blend a translucent picture twice.
    const std::array<SDL_FRect, 4> parts{{
        {where.x, where.y, where.w, hole.y - where.y},
        {where.x, hole.y + hole.h, where.w, where.y + where.h - hole.y - hole.h},
        {where.x, hole.y, hole.x - where.x, hole.h},
        {hole.x + hole.w, hole.y, where.x + where.w - hole.x - hole.w, hole.h},
    }};
    for (const SDL_FRect& part : parts) {
        // Also drops parts of zero size, which arise where the hole touches an edge of the
        // rectangle.
        if (part.w < 0.5f || part.h < 0.5f)
            continue;
        // The size is the difference of two rounded edges, not a rounded size, so parts that share
        // an edge meet on the same pixel. With a rectangle from 0 to 10 and a hole from 3.4 to
        // 6.6, the left part covers 0 to 3 and the right one 7 to 10.
        const SDL_Rect pixels{static_cast<int>(std::lround(part.x)), static_cast<int>(std::lround(part.y)),
                              static_cast<int>(std::lround(part.x + part.w)) - static_cast<int>(std::lround(part.x)),
                              static_cast<int>(std::lround(part.y + part.h)) - static_cast<int>(std::lround(part.y))};
        visit(pixels);
    }
}

template <class T>
bool Draws(const T& component) {
    return component.isActiveAndEnabled();
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer& renderer, SpriteAtlas& atlas)
    : _renderer(renderer), _atlas(atlas), _fonts(engine::Fonts::Shared()) {
    // This mode governs plain fills, such as images without a sprite; textures carry a blend mode
    // of their own.
    SDL_SetRenderDrawBlendMode(&_renderer, SDL_BLENDMODE_BLEND);
}

// The glyph texture belongs to this object and is bound to the renderer, so the renderer must
// still exist here. Destroying a renderer frees its textures as well, and the other order would
// free this one twice.
SceneRenderer::~SceneRenderer() {
    SDL_DestroyTexture(_glyphTexture);
}

// Throws if the output size cannot be read, since the projections below depend on it. The size is
// read anew each frame, so a resized target needs no other notice.
void SceneRenderer::Draw() {
    if (SDL_GetRendererOutputSize(&_renderer, &_width, &_height) != 0)
        throw std::runtime_error(std::string("Cannot read the drawing size: ") + SDL_GetError());
    // May be null. World items are then neither sorted nor drawn, and sprite masks are not
    // measured, while the interface is still drawn because canvases do their own projection.
    _camera = engine::Camera::main();
    const SDL_Color background = ToSdl(Background);
    SDL_SetRenderDrawColor(&_renderer, background.r, background.g, background.b, background.a);
    SDL_RenderClear(&_renderer);

    // Items hold raw pointers to components and indices into _clips, so the lists are valid for
    // one frame only. _drawn stays filled after the drawing, until the next call.
    _world.clear();
    _interface.clear();
    _masks.clear();
    _clips.clear();
    _drawn.clear();
    _sequence = 0;
    // Without an engine the frame is just the cleared background.
    if (!engine::Engine::HasInstance())
        return;
    for (const auto& scene : engine::Engine::Instance().Scenes()) {
        if (!scene->isLoaded())
            continue;
        for (engine::GameObject* root : scene->GetRootGameObjects())
            Collect(*root, {}, nullptr);
    }

    // The sequence number differs for every item, so it settles all ties. std::sort does not keep
    // the order of equal elements, and without this tie-break overlapping items could swap places
    // between frames.
    auto bySorting = [](const auto& a, const auto& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    };
    if (_camera) {
        // The outer key comes first, so a sorting group moves as one block. In a group of order 5,
        // members with orders -3 and 9 are both drawn after an ungrouped item of order 4 and
        // before one of order 6 in that layer; -3 and 9 only rank them within the group.
        std::sort(_world.begin(), _world.end(), [&](const WorldItem& a, const WorldItem& b) {
            if (a.outer.layer != b.outer.layer) return a.outer.layer < b.outer.layer;
            if (a.outer.order != b.outer.order) return a.outer.order < b.outer.order;
            if (a.outer.group != b.outer.group) return a.outer.group < b.outer.group;
            return bySorting(a, b);
        });
        for (const WorldItem& item : _world) {
            // The casts below are unchecked: Collect sets the kind together with the component
            // after testing its type, and the two must keep matching.
            switch (item.kind) {
            case Kind::Sprite: DrawSprite(static_cast<const engine::SpriteRenderer&>(*item.component)); break;
            case Kind::Particles:
                DrawParticles(static_cast<const engine::ParticleSystem&>(*item.component),
                              PixelsPerUnit(), 1.0f,
                              [this](const Vector3& world) { return ToScreen(world); });
                break;
            case Kind::Line: DrawLine(static_cast<const engine::LineRenderer&>(*item.component)); break;
            case Kind::Text: DrawWorldText(static_cast<const engine::Text&>(*item.component)); break;
            case Kind::Skeleton:
                DrawWorldSkeleton(static_cast<const skeleton::SkeletonComponent&>(*item.component));
                break;
            default: break;
            }
        }
    }
    // Items of all canvases are sorted in one list, so a canvas is not a block of its own: layer
    // and order decide, then the place in the tree.
    std::sort(_interface.begin(), _interface.end(), bySorting);
    for (const CanvasItem& item : _interface) {
        switch (item.kind) {
        case Kind::Image: DrawImage(item); break;
        case Kind::Skeleton: DrawCanvasSkeleton(item); break;
        case Kind::Particles:
            DrawCanvasParticles(item);
            break;
        // Collect queues only images, skeletons, particles and text for the interface, so what is
        // left here is text.
        default: DrawText(item); break;
        }
    }
}

// An item outside any group uses its own layer and order as the outer key, with group number 0.
// The group's key is copied, because the pointer leads to a local variable of a Collect call that
// ends before the sorting.
void SceneRenderer::AddWorld(const SortKey* group, int layer, int order, std::uint32_t sequence, Kind kind,
                             const engine::Component& component) {
    _world.push_back({group ? *group : SortKey{layer, order, 0}, layer, order, sequence, kind, &component});
}

// Visits an object, then its children, depth first. The context is passed by value, so what an
// object changes in it reaches its descendants but not its siblings. An inactive object ends the
// walk for its whole subtree.
void SceneRenderer::Collect(engine::GameObject& object, CanvasContext context, const SortKey* group) {
    if (!object.activeInHierarchy())
        return;
    // These are references into this call's own copy of the context, so assigning to them also
    // changes what the children are given.
    const engine::Canvas*& root = context.root;
    const engine::Canvas*& sorting = context.sorting;
    SortKey ownGroup;
    // Sorting groups count only outside canvases. The nearest one replaces any group further up
    // for everything below it.
    if (const auto* sortingGroup = object.GetComponent<engine::SortingGroup>();
        sortingGroup && sortingGroup->enabled() && !root) {
        // Adding 1 keeps the number away from 0, which marks ungrouped items. It is unique,
        // because the object has at least this one component and the sequence moves on before
        // another object is visited.
        ownGroup = {sortingGroup->sortingLayerID(), sortingGroup->sortingOrder(), _sequence + 1};
        group = &ownGroup;
    }
    // The outermost canvas stays the root and provides the projection for everything under it. A
    // nested canvas can only take over the sorting layer and order, and only if it overrides
    // sorting.
    if (const auto* own = object.GetComponent<engine::Canvas>(); own && own->enabled()) {
        if (!root)
            root = own;
        if (!sorting || own->overrideSorting())
            sorting = own;
    }
    bool hideOwnPicture = false;
    if (root) {
        // Opacities multiply down the tree: a group of 0.8 inside one of 0.5 gives 0.4. A group
        // that ignores its parents starts again from 1 and gives 0.8.
        if (const auto* fade = object.GetComponent<engine::CanvasGroup>(); fade && fade->enabled())
            context.alpha = (fade->ignoreParentGroups ? 1.0f : context.alpha) * fade->alpha;
        const auto* mask = object.GetComponent<engine::Mask>();
        const auto* rect = object.GetComponent<engine::RectTransform>();
        if (mask && rect && mask->enabled()) {
            SDL_FRect clip = ElementOnScreen(*root, object.transform(), {rect->rect().width, rect->rect().height});
            // The clip is cut by the one above it at once, so an item needs to remember just one
            // index however deeply masks are nested. If the two do not meet, an empty rectangle is
            // stored, not skipped: the contents must then be hidden, not left unclipped.
            if (context.clip >= 0 && !SDL_IntersectFRect(&_clips[static_cast<std::size_t>(context.clip)], &clip, &clip))
                clip = {clip.x, clip.y, 0.0f, 0.0f};
            _clips.push_back(clip);
            hideOwnPicture = !mask->showMaskGraphic;
            // The mask's own picture is drawn within the masks above it, what is under it within it.
            const int above = context.clip;
            // Only this object's remaining components and its descendants get the new index. The
            // earlier one is kept aside for the mask's own picture.
            context.clip = static_cast<int>(_clips.size()) - 1;
            // Images on the mask's object are queued here with the outer clip, unless the mask
            // hides its graphic. They take their sequence numbers before the children do, so they
            // lie beneath them when layer and order are equal.
            for (std::size_t index = 0; index < object.componentCount() && !hideOwnPicture; ++index)
                if (const auto* image = dynamic_cast<const engine::Image*>(&object.GetComponentAt(index));
                    image && Draws(*image))
                    _interface.push_back({sorting->sortingLayerID(), sorting->sortingOrder(), _sequence++, root,
                                          Kind::Image, image, context.alpha, above});
            // Keeps the general loop below from queueing the same images a second time, now with
            // the mask's own clip.
            hideOwnPicture = true;
        }
    }
    // Each component uses up a sequence number whether or not it is drawn. Numbers therefore grow
    // with the place in the tree, and on equal sorting a later component or a child covers an
    // earlier one.
    for (std::size_t index = 0; index < object.componentCount(); ++index) {
        engine::Component& component = object.GetComponentAt(index);
        const std::uint32_t sequence = _sequence++;
        if (root) {
            if (const auto* image = dynamic_cast<const engine::Image*>(&component); image && Draws(*image)) {
                if (!hideOwnPicture)
                    _interface.push_back({sorting->sortingLayerID(), sorting->sortingOrder(), sequence, root,
                                          Kind::Image, image, context.alpha, context.clip});
                continue;
            }
            // Text is queued even when it has nothing to show; DrawText turns it away. A disabled
            // text falls through to the world tests below, where the check for a root canvas stops
            // it.
            if (const auto* text = dynamic_cast<const engine::Text*>(&component); text && Draws(*text)) {
                _interface.push_back({sorting->sortingLayerID(), sorting->sortingOrder(), sequence, root,
                                      Kind::Text, text, context.alpha, context.clip});
                continue;
            }
            if (const auto* particles = dynamic_cast<const engine::ParticleSystem*>(&component)) {
                if (Draws(*particles) && particles->particleCount() > 0)
                    _interface.push_back({sorting->sortingLayerID(), sorting->sortingOrder(),
                                          sequence, root, Kind::Particles, particles, context.alpha,
                                          context.clip});
                continue;
            }
            // The graphic form of a skeleton is queued only under a canvas and the animation form
            // only outside one. Both need skeleton data with at least one slot, which lets
            // DrawSkeleton use the data without a null test.
            if (const auto* graphic = dynamic_cast<const skeleton::SkeletonGraphic*>(&component)) {
                if (Draws(*graphic) && graphic->skeletonData() && !graphic->skeletonData()->slots().empty())
                    _interface.push_back({sorting->sortingLayerID(), sorting->sortingOrder(), sequence, root,
                                          Kind::Skeleton, graphic, context.alpha, context.clip});
                continue;
            }
        }
        if (const auto* animation = dynamic_cast<const skeleton::SkeletonAnimation*>(&component)) {
            if (!root && Draws(*animation) && animation->skeletonData() && !animation->skeletonData()->slots().empty())
                AddWorld(group, animation->sortingLayerID(), animation->sortingOrder(), sequence, Kind::Skeleton,
                         *animation);
            continue;
        }
        // There is no canvas test here: sprites, sprite masks and lines are treated as part of the
        // world wherever they stand in the tree.
        if (const auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(&component)) {
            if (Draws(*sprite) && sprite->hasSprite())
                AddWorld(group, sprite->sortingLayerID(), sprite->sortingOrder(), sequence, Kind::Sprite, *sprite);
        } else if (const auto* mask = dynamic_cast<const engine::SpriteMask*>(&component)) {
            // The mask is turned into a screen rectangle right away, which needs the camera.
            // Sprites are compared with these rectangles later, when the walk is finished, so a
            // mask also affects sprites that come before it.
            if (Draws(*mask) && _camera) {
                const SpriteTexture& art = _atlas.Get(mask->sprite());
                const Vector3 scale = mask->transform().lossyScale();
                const float ppu = PixelsPerUnit();
                const float w = art.size.x * std::abs(scale.x) * ppu;
                const float h = art.size.y * std::abs(scale.y) * ppu;
                const SDL_FPoint centre = ToScreen(mask->transform().position());
                _masks.push_back({centre.x - w / 2.0f, centre.y - h / 2.0f, w, h});
            }
        } else if (const auto* text = dynamic_cast<const engine::Text*>(&component)) {
            if (!root && Draws(*text) && !text->shownText().empty()) {
                // World text carries no sorting of its own. It goes one order above a sprite on
                // its direct parent, so a label on a sprite of order 5 gets 6; otherwise it uses
                // layer 0 and order 0.
                int layer = 0;
                int order = 0;
                if (const engine::Transform* parent = text->transform().parent())
                    if (const auto* under = parent->GetComponent<engine::SpriteRenderer>()) {
                        layer = under->sortingLayerID();
                        order = under->sortingOrder() + 1;
                    }
                AddWorld(group, layer, order, sequence, Kind::Text, *text);
            }
        } else if (const auto* particles = dynamic_cast<const engine::ParticleSystem*>(&component)) {
            if (!root && Draws(*particles) && particles->particleCount() > 0) {
                // A particle system takes its sorting from the look on the same object; without a
                // look it gets layer 0 and order 0.
                const auto* look = object.GetComponent<engine::ParticleLook>();
                AddWorld(group, look ? look->sortingLayerID() : 0, look ? look->sortingOrder() : 0, sequence,
                         Kind::Particles, *particles);
            }
        } else if (const auto* line = dynamic_cast<const engine::LineRenderer*>(&component)) {
            if (Draws(*line) && line->positionCount() > 1)
                AddWorld(group, line->sortingLayerID(), line->sortingOrder(), sequence, Kind::Line, *line);
        }
    }
    // Children come after the object's own components, which gives them higher sequence numbers
    // and so places them on top when sorting is equal.
    for (engine::Transform* child : object.transform().children())
        Collect(child->gameObject(), context, group);
}

// Output height over the camera's visible height: 1080 pixels showing 10 units make 108 pixels a
// unit. Must not be called without a camera.
float SceneRenderer::PixelsPerUnit() const {
    return static_cast<float>(_height) / _camera->viewSize().y;
}

// Viewport coordinates run from 0 to 1 with y upward, while the screen's y runs downward. On 800
// by 600, the point (0.25, 0.75) becomes (200, 150). Needs a camera, like PixelsPerUnit.
SDL_FPoint SceneRenderer::ToScreen(const Vector3& world) const {
    const Vector3 viewport = _camera->WorldToViewportPoint(world);
    return {viewport.x * static_cast<float>(_width), (1.0f - viewport.y) * static_cast<float>(_height)};
}

// Works out the sprite's rectangle, turn and mirroring in pixels, then picks one way to draw it: a
// round reveal, a plain copy, or copies clipped by a sprite mask.
void SceneRenderer::DrawSprite(const engine::SpriteRenderer& sprite) {
    const SpriteTexture& art = _atlas.Get(sprite.sprite());
    const engine::Transform& transform = sprite.transform();
    const Vector3 scale = transform.lossyScale();
    const float ppu = PixelsPerUnit();
    // In Simple mode the size comes from the art; the other modes use the size set on the sprite,
    // to which the picture is stretched.
    const Vector2 size = sprite.drawMode() == engine::SpriteDrawMode::Simple ? art.size : sprite.size();
    const float w = size.x * std::abs(scale.x) * ppu;
    const float h = size.y * std::abs(scale.y) * ppu;
    if (w < 0.5f || h < 0.5f)
        return;
    // The engine's angles turn counterclockwise with y up and SDL's turn clockwise, hence the
    // minus sign.
    const double angle = -static_cast<double>(transform.eulerAngles().z);
    int flip = SDL_FLIP_NONE;
    // A negative scale mirrors the picture, and together with a flip it cancels out. The sizes
    // above use the absolute scale, so the sign has its effect only here.
    if (sprite.flipX() != (scale.x < 0.0f)) flip |= SDL_FLIP_HORIZONTAL;
    if (sprite.flipY() != (scale.y < 0.0f)) flip |= SDL_FLIP_VERTICAL;
    // The picture's centre lies off its object by its pivot, turned with it (mirrored with it).
    SDL_FPoint centre = ToScreen(transform.position());
    // With the pivot at the lower left (0, 0), a width of 100 and a height of 40, right is 50 and
    // down is -20: the centre lies 50 pixels right of the object and 20 above it. That offset is
    // then turned by the sprite's angle. A pivot in the middle needs no shift.
    if (art.pivot.x != 0.5f || art.pivot.y != 0.5f) {
        const float right = (0.5f - art.pivot.x) * w * ((flip & SDL_FLIP_HORIZONTAL) ? -1.0f : 1.0f);
        const float down = -(0.5f - art.pivot.y) * h * ((flip & SDL_FLIP_VERTICAL) ? -1.0f : 1.0f);
        const double radians = angle * std::numbers::pi / 180.0;
        const auto cosine = static_cast<float>(std::cos(radians));
        const auto sine = static_cast<float>(std::sin(radians));
        centre.x += right * cosine - down * sine;
        centre.y += right * sine + down * cosine;
    }
    const SDL_FRect where{centre.x - w / 2.0f, centre.y - h / 2.0f, w, h};
    Tint(art.texture, sprite.color());
    // Art marked opaque and shown at full opacity replaces what lies behind it, so blending is
    // left out; any lower opacity needs it.
    SDL_SetTextureBlendMode(art.texture,
                            art.opaque && sprite.color().a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Kept as a callable because the clipped cases below run the same copy under different clips,
    // up to four times.
    auto copy = [&] { CopySnapped(art.texture, where, angle, static_cast<SDL_RendererFlip>(flip)); };
    // A sprite still being revealed shows only the round part its reveal has reached.
    if (const auto& material = sprite.sharedMaterial();
        material && material->HasProperty(engine::Material::RevealRadiusProperty)) {
        // A sprite with a reveal radius is finished here, before sprite masks are looked at. The
        // centre's y is turned over because texture coordinates start at the top.
        const float radius = material->GetFloat(engine::Material::RevealRadiusProperty);
        const engine::Vector4 centre = material->GetVector(engine::Material::RevealCentreProperty);
        DrawRevealed(art.texture, where, {centre.x, 1.0f - centre.y}, radius, sprite.color());
        return;
    }
    const engine::SpriteMaskInteraction interaction = sprite.maskInteraction();
    const SDL_FRect* mask = nullptr;
    // A mask matters only if it touches the sprite's rectangle, and the first one that does, in
    // the order of collection, is used.
    if (interaction != engine::SpriteMaskInteraction::None)
        for (const SDL_FRect& candidate : _masks)
            if (SDL_HasIntersectionF(&candidate, &where)) {
                mask = &candidate;
                break;
            }
    // No clipping is needed when masks are ignored, or when the sprite shows outside masks and
    // none touches it.
    if (interaction == engine::SpriteMaskInteraction::None ||
        (interaction == engine::SpriteMaskInteraction::VisibleOutsideMask && !mask)) {
        copy();
        return;
    }
    if (!mask)
        return;  // shown inside masks only, and no mask covers it
    SDL_FRect overlap;
    SDL_IntersectFRect(mask, &where, &overlap);
    if (interaction == engine::SpriteMaskInteraction::VisibleInsideMask) {
        const SDL_Rect clip = Covering(overlap);
        SDL_RenderSetClipRect(&_renderer, &clip);
        copy();
    } else {
        // The part outside the mask is not one rectangle, so the whole sprite is copied once for
        // each strip around the overlap, each time clipped to that strip.
        ForEachPartOutside(where, overlap, [&](const SDL_Rect& part) {
            SDL_RenderSetClipRect(&_renderer, &part);
            copy();
        });
    }
    // The clip belongs to the renderer, not to this sprite; left in place it would cut every item
    // drawn after it.
    SDL_RenderSetClipRect(&_renderer, nullptr);
}

void SceneRenderer::DrawRevealed(SDL_Texture* texture, const SDL_FRect& where, SDL_FPoint centre, float radius,
                                 const Color& color) {
    // Written as a negation so that a radius that is not a number is turned away too, along with
    // zero and below.
    if (!(radius > 0.0f))
        return;
    // A fan over the reveal's circle, its rim held inside the sprite: the circle's part that
    // lies on the sprite, in the sprite's own texture coordinates (from its top-left corner).
    constexpr int RimPoints = 48;
    const SDL_Color tint = ToSdl(color);
    // Takes texture coordinates and derives the screen position from the same clamped pair. Rim
    // points pulled back to the sprite's edge therefore keep the texture unstretched. The radius
    // is also in these units, so on a sprite that is not square the circle becomes an ellipse.
    auto vertex = [&](float u, float v) {
        u = std::clamp(u, 0.0f, 1.0f);
        v = std::clamp(v, 0.0f, 1.0f);
        return SDL_Vertex{{where.x + u * where.w, where.y + v * where.h}, tint, {u, v}};
    };
    _vertices.clear();
    _indices.clear();
    _vertices.push_back(vertex(centre.x, centre.y));
    for (int point = 0; point < RimPoints; ++point) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(point) / RimPoints;
        _vertices.push_back(vertex(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)));
        _indices.push_back(0);
        _indices.push_back(1 + point);
        // The remainder closes the ring: point 0 gives the triangle 0, 1, 2 and the last, point
        // 47, gives 0, 48, 1.
        _indices.push_back(1 + (point + 1) % RimPoints);
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // The tint is carried by the vertices, so the texture's own modulation is put back to neutral.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(&_renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                       static_cast<int>(_indices.size()));
}

void SceneRenderer::CopySnapped(SDL_Texture* texture, const SDL_FRect& where, double angle,
                                SDL_RendererFlip flip) {
    // SDL's software renderer cuts a float rectangle's position and size to whole pixels
    // apart, so pieces that meet exactly (the board's border, tiles) would show gaps and
    // steps; edges rounded here meet. A quarter turn is snapped the same way, on the turned
    // rectangle, and turned about a corner so the turn lands on whole pixels too.
    const double turn = std::remainder(angle, 360.0);
    // The remainder lies between -180 and 180, so this is a whole number from -2 to 2. Angles
    // within 0.01 degrees of a quarter turn are snapped; all others are drawn with fractional
    // edges, turned about their centre.
    const long quarters = std::lround(turn / 90.0);
    if (std::abs(turn - 90.0 * static_cast<double>(quarters)) > 0.01) {
        SDL_RenderCopyExF(&_renderer, texture, nullptr, &where, angle, nullptr, flip);
        return;
    }
    // The remainder of a negative number is negative in C++, so 4 is added before the second one:
    // a turn of -90 gives -1 and then 3, the same position as 270.
    const int quarter = static_cast<int>((quarters % 4 + 4) % 4);
    // At an odd number of quarter turns width and height trade places on the screen: 100 by 40 is
    // shown as 40 by 100 about the same centre.
    const bool sideways = quarter % 2 == 1;
    const float cx = where.x + where.w / 2.0f;
    const float cy = where.y + where.h / 2.0f;
    const float shownW = sideways ? where.h : where.w;
    const float shownH = sideways ? where.w : where.h;
    const float left = std::round(cx - shownW / 2.0f);
    const float right = std::round(cx + shownW / 2.0f);
    const float top = std::round(cy - shownH / 2.0f);
    const float bottom = std::round(cy + shownH / 2.0f);
    // A rectangle whose edges round to the same pixel covers nothing and is not drawn.
    if (right <= left || bottom <= top)
        return;
    if (quarter == 0 && flip == SDL_FLIP_NONE) {
        // Most sprites are upright and unflipped; the plain copy is much cheaper in software.
        const SDL_FRect snapped{left, top, right - left, bottom - top};
        SDL_RenderCopyF(&_renderer, texture, nullptr, &snapped);
        return;
    }
    // The unturned rectangle's top-left corner, about which it turns clockwise onto the
    // shown one.
    const float width = sideways ? bottom - top : right - left;
    // SDL expects the size before the turn, so the snapped width and height are swapped back for a
    // sideways picture.
    const float height = sideways ? right - left : bottom - top;
    // Indexed by quarter: the corner of the shown rectangle where the picture's own top-left ends
    // up. For one quarter turn that is the upper right: from there the unturned picture reaches
    // right and down, and a clockwise turn about that corner swings it down and left onto the
    // shown rectangle.
    const SDL_FPoint corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const SDL_FPoint origin = corners[quarter];
    const SDL_FRect unturned{origin.x, origin.y, width, height};
    // SDL measures the pivot from the rectangle's top-left corner, so zero means that corner
    // itself, not the screen's.
    const SDL_FPoint pivot{0.0f, 0.0f};
    SDL_RenderCopyExF(&_renderer, texture, nullptr, &unturned, 90.0 * quarter, &pivot, flip);
}

// Shared by world and canvas particles, which differ only in how a position reaches the screen and
// in scale and opacity; the caller passes these in. A disabled look counts as none, and the
// defaults apply.
template <class Place>
void SceneRenderer::DrawParticles(const engine::ParticleSystem& particles, float pixelsPerUnit,
                                  float alpha, const Place& toScreen) {
    const auto* own = particles.GetComponent<engine::ParticleLook>();
    const engine::ParticleLook* look = own && own->enabled() ? own : nullptr;
    const SpriteTexture& art = _atlas.Get(look ? std::string_view(look->sprite) : engine::ParticleLook::DefaultSprite);
    const float spread = look ? look->spread : engine::ParticleLook::DefaultSpread;
    const float endSize = look ? look->endSize : engine::ParticleLook::DefaultEndSize;
    const int trail = look ? std::clamp(look->trail, 0, engine::ParticleLook::MaxTrail) : 0;
    const float ppu = pixelsPerUnit;
    SDL_SetTextureBlendMode(art.texture, SDL_BLENDMODE_BLEND);
    // Particles do not move in the simulation; the look throws each one out along a direction
    // of its own. The direction follows from when the particle was emitted and its place among
    // those emitted with it, which stay the same over its life, so it never jumps.
    float previousBirth = -1.0f;
    // Counts neighbours in the list with the same birth time, so it relies on particles emitted
    // together standing next to each other.
    int rank = 0;
    for (const engine::Particle& particle : particles.particles()) {
        // A lifetime of zero or less is replaced by 1, since the age is divided by it below.
        const float life = particle.startLifetime > 0.0f ? particle.startLifetime : 1.0f;
        const float age = std::clamp(particle.startLifetime - particle.remainingLifetime, 0.0f, life);
        // The birth time in whole milliseconds: at time 2.5 with an age of 0.5 it is 2000.
        // Rounding absorbs the small float differences between frames, which would otherwise
        // change the direction during flight.
        const float birth = std::round((particles.time() - age) * 1000.0f);
        rank = birth == previousBirth ? rank + 1 : 0;
        previousBirth = birth;
        const float angle = static_cast<float>(rank) * 2.39996f + birth * 0.618034f;
        const Vector3 direction{std::cos(angle), std::sin(angle), 0.0f};
        // Varies the distance between 0.6 and 1.0 of the spread, so that a burst does not form an
        // even ring: rank 0 reaches 0.6 of it, rank 1 about 0.90 and rank 2 about 0.80.
        const float reach = spread * (0.6f + 0.4f * std::fmod(static_cast<float>(rank) * 0.7548f, 1.0f));
        // Runs from the farthest trailing copy down to 0, the particle itself, which is drawn last
        // and so lies on top of its trail.
        for (int copy = trail; copy >= 0; --copy) {
            // Each copy shows the particle 0.06 of its life earlier: at half its life, copy 2
            // stands where it was at 0.38. Near birth the copies stop at 0, the starting point.
            const float t = std::max(age / life - 0.06f * static_cast<float>(copy), 0.0f);
            // Fast at first, then slowing: at half its life a particle has covered 0.75 of its
            // reach, and at the end all of it.
            const float travelled = reach * (1.0f - (1.0f - t) * (1.0f - t));
            const SDL_FPoint centre = toScreen(particle.position + direction * travelled);
            const float scale = 1.0f + (endSize - 1.0f) * t;
            const float w = art.size.x * particle.size3D.x * scale * ppu;
            const float h = art.size.y * particle.size3D.y * scale * ppu;
            if (w < 0.5f || h < 0.5f)
                continue;
            // Fades by the particle's real age and again by the copy's place in the trail: at half
            // life the particle has 0.5 and the first copy behind it 0.25.
            const float fade = (1.0f - age / life) / static_cast<float>(copy + 1);
            Tint(art.texture,
                 particle.color.WithAlpha(particle.color.a * alpha * std::clamp(fade, 0.0f, 1.0f)));
            const SDL_FRect where{centre.x - w / 2.0f, centre.y - h / 2.0f, w, h};
            SDL_RenderCopyExF(&_renderer, art.texture, nullptr, &where, -static_cast<double>(particle.rotation3D.z),
                              nullptr, SDL_FLIP_NONE);
        }
    }
}

// Draws one textured quad for each visible slot, in slot order, so later slots cover earlier ones.
// The placement brings the origin in pixels, the pixels per skeleton unit on both axes and the
// turn, which lets world and canvas skeletons share this code.
void SceneRenderer::DrawSkeleton(const skeleton::SkeletonComponent& shown, const SkeletonPlacement& placement,
                                 float alpha) {
    const skeleton::Skeleton& posed = shown.skeleton();
    const skeleton::SkeletonData& data = *shown.skeletonData();
    const std::span<const skeleton::BoneWorld> bones = posed.bones();
    const std::span<const skeleton::SlotData> slots = data.slots();
    constexpr float Radians = std::numbers::pi_v<float> / 180.0f;
    const float turnCos = std::cos(placement.degrees * Radians);
    const float turnSin = std::sin(placement.degrees * Radians);
    // Skeleton space (y up) to the screen (y down).
    auto onScreen = [&](float x, float y) {
        // Scales first, then turns, and subtracts y last to go from y up to y down. A negative
        // unit mirrors the figure.
        x *= placement.unitX;
        y *= placement.unitY;
        return SDL_FPoint{placement.origin.x + x * turnCos - y * turnSin,
                          placement.origin.y - (x * turnSin + y * turnCos)};
    };
    for (std::size_t index = 0; index < slots.size(); ++index) {
        const std::string& sprite = posed.attachment(static_cast<int>(index));
        const float shownAlpha = alpha * posed.slotAlpha(static_cast<int>(index));
        // An empty attachment name means the slot shows nothing in this pose.
        if (sprite.empty() || shownAlpha <= 0.0f)
            continue;
        const skeleton::SlotData& slot = slots[index];
        const skeleton::BoneWorld& bone = bones[static_cast<std::size_t>(slot.bone)];
        const SpriteTexture& art = _atlas.Get(sprite);
        // A slot without a size of its own takes that of its art.
        const float halfW = (slot.width > 0.0f ? slot.width : art.size.x) / 2.0f;
        const float halfH = (slot.height > 0.0f ? slot.height : art.size.y) / 2.0f;
        const float slotCos = std::cos(slot.rotation * Radians);
        const float slotSin = std::sin(slot.rotation * Radians);
        const SDL_Color tint = ToSdl(Color::white().WithAlpha(shownAlpha));
        _vertices.clear();
        // The texture's top-left corner first, round clockwise on the screen.
        constexpr std::array<std::array<float, 4>, 4> Corners{{{-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}, {-1, -1, 0, 1}}};
        // A corner passes through three steps: the slot's size, rotation and offset, then the
        // bone's matrix and position, then the placement on the screen. With halfW 10 and no slot
        // rotation, the first corner starts 10 to the left of the slot's offset.
        for (const auto& [cx, cy, u, v] : Corners) {
            const float sx = slot.x + cx * halfW * slotCos - cy * halfH * slotSin;
            const float sy = slot.y + cx * halfW * slotSin + cy * halfH * slotCos;
            const SDL_FPoint point = onScreen(bone.a * sx + bone.b * sy + bone.worldX, bone.c * sx + bone.d * sy + bone.worldY);
            _vertices.push_back({point, tint, {u, v}});
        }
        // Two triangles that share the diagonal from corner 0 to corner 2.
        _indices.assign({0, 1, 2, 0, 2, 3});
        SDL_SetTextureBlendMode(art.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(art.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(art.texture, 255);
        SDL_RenderGeometry(&_renderer, art.texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
    }
}

void SceneRenderer::DrawWorldSkeleton(const skeleton::SkeletonComponent& shown) {
    const engine::Transform& transform = shown.transform();
    const Vector3 scale = transform.lossyScale();
    const float ppu = PixelsPerUnit();
    // Unlike in DrawSprite, the scale keeps its sign and the angle is not negated: DrawSkeleton
    // mirrors through the sign and does its turning with y still up.
    DrawSkeleton(shown, {ToScreen(transform.position()), scale.x * ppu, scale.y * ppu, transform.eulerAngles().z},
                 1.0f);
}

void SceneRenderer::DrawCanvasParticles(const CanvasItem& item) {
    if (item.alpha <= 0.0f)
        return;
    const engine::Canvas& canvas = *item.canvas;
    float scale = 1.0f;
    // Called only for the scale it writes; each particle gets its own position through the
    // callback below.
    CanvasToScreen(canvas, item.component->transform().position(), scale);
    if (item.clip >= 0) {
        const SDL_Rect clip = Covering(_clips[static_cast<std::size_t>(item.clip)]);
        SDL_RenderSetClipRect(&_renderer, &clip);
    }
    DrawParticles(static_cast<const engine::ParticleSystem&>(*item.component), scale, item.alpha,
                  [this, &canvas](const Vector3& position) {
                      float unused = 1.0f;
                      return CanvasToScreen(canvas, position, unused);
                  });
    // Harmless when no clip was set, and otherwise needed so that the next item is not cut.
    SDL_RenderSetClipRect(&_renderer, nullptr);
}

void SceneRenderer::DrawCanvasSkeleton(const CanvasItem& item) {
    const auto& shown = static_cast<const skeleton::SkeletonComponent&>(*item.component);
    if (item.alpha <= 0.0f)
        return;
    float scale = 1.0f;
    const engine::Transform& transform = shown.transform();
    const SDL_FPoint origin = CanvasToScreen(*item.canvas, transform.position(), scale);
    const Vector3 own = transform.lossyScale();
    // Goes from skeleton units to canvas units and from there to pixels.
    const float unit = scale * skeleton::SkeletonGraphic::CanvasUnitsPerUnit;
    // Only the turn relative to the canvas counts, because the picture is laid out in the canvas's
    // own plane.
    const float degrees = transform.eulerAngles().z - item.canvas->transform().eulerAngles().z;
    if (item.clip >= 0) {
        const SDL_Rect clip = Covering(_clips[static_cast<std::size_t>(item.clip)]);
        SDL_RenderSetClipRect(&_renderer, &clip);
    }
    DrawSkeleton(shown, {origin, own.x * unit, own.y * unit, degrees}, item.alpha);
    SDL_RenderSetClipRect(&_renderer, nullptr);
}

// Builds each segment as a separate quad of constant pixel width and sends them all in one call.
// The width follows the camera's zoom through PixelsPerUnit.
void SceneRenderer::DrawLine(const engine::LineRenderer& line) {
    Color color(1.0f, 1.0f, 1.0f, 0.85f);
    if (const auto& material = line.sharedMaterial();
        material && material->HasProperty(engine::Material::MainColorProperty))
        color = material->color();
    const SDL_Color tint = ToSdl(color);
    const float half = LineWidth * PixelsPerUnit() / 2.0f;
    _vertices.clear();
    const auto points = line.positions();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const SDL_FPoint a = ToScreen(points[i - 1]);
        const SDL_FPoint b = ToScreen(points[i]);
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Points that coincide have no direction, and dividing by their distance below would fail.
        if (length < 0.01f)
            continue;
        // The direction turned by a quarter and stretched to half the width. A segment running
        // right with a half width of 2 gets the offset (0, 2), so its corners lie 2 pixels above
        // and below it.
        const float nx = -dy / length * half;
        const float ny = dx / length * half;
        const SDL_Vertex corners[4] = {
            {{a.x + nx, a.y + ny}, tint, {0, 0}}, {{a.x - nx, a.y - ny}, tint, {0, 0}},
            {{b.x + nx, b.y + ny}, tint, {0, 0}}, {{b.x - nx, b.y - ny}, tint, {0, 0}}};
        for (int corner : {0, 1, 2, 2, 1, 3})
            _vertices.push_back(corners[corner]);
    }
    // Without a texture the vertex colours fill the shape, and without indices the vertices are
    // read in threes, which is why each segment adds six.
    if (!_vertices.empty())
        SDL_RenderGeometry(&_renderer, nullptr, _vertices.data(), static_cast<int>(_vertices.size()), nullptr, 0);
}

// Gives the pixel position and, through the last parameter, the pixels per canvas unit. It asks
// the canvas and not the camera, so it also works when there is no main camera.
SDL_FPoint SceneRenderer::CanvasToScreen(const engine::Canvas& canvas, const Vector3& world, float& scale) const {
    const Vector2 screen(static_cast<float>(_width), static_cast<float>(_height));
    scale = canvas.ScaleFactor(screen);
    const Vector3 viewport = canvas.ViewportPoint(world, screen);
    return {viewport.x * screen.x, (1.0f - viewport.y) * screen.y};
}

// Records where a component was drawn, as an upright rectangle. For a turned picture this is the
// box around it: 100 by 40 turned by 90 degrees is noted as 40 by 100. The absolute sine and
// cosine make it the same for both directions of turning.
void SceneRenderer::NoteDrawn(const engine::Component& component, const SDL_FRect& rect, double angle) {
    if (std::abs(angle) < 0.01) {
        _drawn.push_back({&component, rect});
        return;
    }
    const double radians = angle * std::numbers::pi / 180.0;
    const auto cosine = static_cast<float>(std::abs(std::cos(radians)));
    const auto sine = static_cast<float>(std::abs(std::sin(radians)));
    const float w = rect.w * cosine + rect.h * sine;
    const float h = rect.w * sine + rect.h * cosine;
    const float cx = rect.x + rect.w / 2.0f;
    const float cy = rect.y + rect.h / 2.0f;
    _drawn.push_back({&component, {cx - w / 2.0f, cy - h / 2.0f, w, h}});
}

// Gives an upright rectangle centred on the element's position; the absolute scale keeps the size
// positive for mirrored elements. Collect uses it to make the clip of a mask.
SDL_FRect SceneRenderer::ElementOnScreen(const engine::Canvas& canvas, const engine::Transform& element,
                                         Vector2 size) const {
    float scale = 1.0f;
    const SDL_FPoint centre = CanvasToScreen(canvas, element.position(), scale);
    const Vector3 own = element.lossyScale();
    const float w = size.x * std::abs(own.x) * scale;
    const float h = size.y * std::abs(own.y) * scale;
    return {centre.x - w / 2.0f, centre.y - h / 2.0f, w, h};
}

// Runs copy under the clips that leave only the visible part: inside the clip with the given
// index, where a negative index means none, and, if asked, outside every mask of the frame. Since
// copy may run several times or not at all, it must draw the same thing on each call.
template <class Copy>
void SceneRenderer::DrawClipped(const SDL_FRect& where, int clip, bool outsideMasks, Copy&& copy) {
    SDL_FRect shown = where;
    if (clip >= 0 && !SDL_IntersectFRect(&_clips[static_cast<std::size_t>(clip)], &where, &shown))
        return;
    // Looking for a touching mask first keeps the usual case to a single copy.
    bool holed = false;
    if (outsideMasks)
        for (const SDL_FRect& mask : _clips)
            holed = holed || SDL_HasIntersectionF(&mask, &shown);
    if (!holed) {
        if (clip < 0) {
            copy();
            return;
        }
        const SDL_Rect pixels = Covering(shown);
        SDL_RenderSetClipRect(&_renderer, &pixels);
        copy();
        SDL_RenderSetClipRect(&_renderer, nullptr);
        return;
    }
    // Every mask it meets cuts its hole: the parts left after each cut are cut by the next.
    _partsLeft.assign(1, shown);
    for (const SDL_FRect& mask : _clips) {
        _partsCut.clear();
        for (const SDL_FRect& part : _partsLeft) {
            SDL_FRect overlap;
            // A part this mask does not touch goes on to the next round unchanged.
            if (!SDL_IntersectFRect(&mask, &part, &overlap)) {
                _partsCut.push_back(part);
                continue;
            }
            ForEachPartOutside(part, overlap, [&](const SDL_Rect& piece) {
                // ForEachPartOutside gives whole pixels, and at least one mask is known to cut the
                // rectangle, so the parts left at the end are whole numbers and the casts below
                // lose nothing.
                _partsCut.push_back({static_cast<float>(piece.x), static_cast<float>(piece.y),
                                     static_cast<float>(piece.w), static_cast<float>(piece.h)});
            });
        }
        // Swapping keeps both buffers and their memory for the next round and the next call.
        _partsLeft.swap(_partsCut);
    }
    // If the masks cover the whole rectangle, no part is left and nothing is drawn.
    for (const SDL_FRect& part : _partsLeft) {
        const SDL_Rect pixels{static_cast<int>(part.x), static_cast<int>(part.y), static_cast<int>(part.w),
                              static_cast<int>(part.h)};
        SDL_RenderSetClipRect(&_renderer, &pixels);
        copy();
    }
    SDL_RenderSetClipRect(&_renderer, nullptr);
}

// Draws an image as its sprite or, without one, as a plain rectangle, cut to its fill amount. The
// rectangle on the screen and the piece of the texture are cut by the same share, so a partly
// filled image is cropped and not squeezed.
void SceneRenderer::DrawImage(const CanvasItem& item) {
    const auto& image = static_cast<const engine::Image&>(*item.component);
    const engine::Canvas& canvas = *item.canvas;
    float scale = 1.0f;
    const SDL_FPoint centre = CanvasToScreen(canvas, image.transform().position(), scale);
    const Vector3 own = image.transform().lossyScale();
    const float w = image.size().x * std::abs(own.x) * scale;
    const float h = image.size().y * std::abs(own.y) * scale;
    // Vertical filling moves the top edge and keeps the bottom: with height 100, centre at y 200
    // and a fill of 0.25, the rectangle runs from 225 to 250.
    const float fill = image.fillAmount();
    const bool vertical = image.fillMethod() == engine::Image::FillMethod::Vertical;
    // Filled from the left, or from the bottom.
    const SDL_FRect where = vertical ? SDL_FRect{centre.x - w / 2.0f, centre.y + h / 2.0f - h * fill, w, h * fill}
                                     : SDL_FRect{centre.x - w / 2.0f, centre.y - h / 2.0f, w * fill, h};
    if (where.w <= 0.0f || where.h <= 0.0f || item.alpha <= 0.0f)
        return;
    // Turned relative to its canvas (a meter's needle, say), about the image's own centre.
    const float degrees = image.transform().eulerAngles().z - canvas.transform().eulerAngles().z;
    // Brings the turn into -180 to 180, so that a difference of 360 degrees counts as upright and
    // takes the cheaper path.
    const double angle = -static_cast<double>(std::remainder(degrees, 360.0f));
    const bool upright = std::abs(angle) < 0.01;
    NoteDrawn(image, where, angle);
    const engine::Material* material = image.materialForRendering();
    // An image whose material compares the stencil as not equal shows only where no mask lies.
    const bool outsideMasks =
        material && material->GetFloat(engine::Image::StencilComparisonProperty) == engine::Image::StencilNotEqual;
    const Color color = image.color().WithAlpha(image.color().a * item.alpha);
    if (image.sprite().empty()) {
        const SDL_Color fillColor = ToSdl(color);
        DrawClipped(where, item.clip, outsideMasks, [&] {
            if (upright) {
                SDL_SetRenderDrawColor(&_renderer, fillColor.r, fillColor.g, fillColor.b, fillColor.a);
                SDL_RenderFillRectF(&_renderer, &where);
            } else {
                FillTurnedRect(where, centre, angle, fillColor);
            }
        });
        return;
    }
    const SpriteTexture& art = _atlas.Get(image.sprite());
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_QueryTexture(art.texture, nullptr, nullptr, &textureWidth, &textureHeight);
    // The texture columns or rows that match the fill: 64 columns at 0.25 give 16. At least one is
    // kept, so that a very small fill still has something to copy.
    const int shownWidth = std::max(1, static_cast<int>(std::lround(textureWidth * fill)));
    const int shownHeight = std::max(1, static_cast<int>(std::lround(textureHeight * fill)));
    const SDL_Rect source = vertical ? SDL_Rect{0, textureHeight - shownHeight, textureWidth, shownHeight}
                                     : SDL_Rect{0, 0, shownWidth, textureHeight};
    Tint(art.texture, color);
    DrawClipped(where, item.clip, outsideMasks, [&] {
        if (upright) {
            SDL_RenderCopyF(&_renderer, art.texture, &source, &where);
        } else {
            // Measured from the filled rectangle's corner but pointing at the centre of the whole
            // image, so the picture turns about the same point however far it is filled.
            const SDL_FPoint pivot{centre.x - where.x, centre.y - where.y};
            SDL_RenderCopyExF(&_renderer, art.texture, &source, &where, angle, &pivot, SDL_FLIP_NONE);
        }
    });
}

// SDL's rectangle fill cannot turn, so the rectangle is made of two triangles with their corners
// turned about the pivot.
void SceneRenderer::FillTurnedRect(const SDL_FRect& rect, SDL_FPoint pivot, double angle, SDL_Color color) {
    // Clockwise on screen by `angle` degrees, as SDL turns textures.
    const double radians = angle * std::numbers::pi / 180.0;
    const auto cosine = static_cast<float>(std::cos(radians));
    const auto sine = static_cast<float>(std::sin(radians));
    // With y downward this turns clockwise: at 90 degrees a point 10 to the right of the pivot
    // moves to 10 below it.
    auto turned = [&](float x, float y) {
        const float dx = x - pivot.x;
        const float dy = y - pivot.y;
        return SDL_Vertex{{pivot.x + dx * cosine - dy * sine, pivot.y + dx * sine + dy * cosine}, color, {0, 0}};
    };
    const SDL_Vertex corners[4] = {turned(rect.x, rect.y), turned(rect.x + rect.w, rect.y),
                                   turned(rect.x, rect.y + rect.h), turned(rect.x + rect.w, rect.y + rect.h)};
    _vertices.clear();
    for (int corner : {0, 1, 2, 2, 1, 3})
        _vertices.push_back(corners[corner]);
    SDL_RenderGeometry(&_renderer, nullptr, _vertices.data(), static_cast<int>(_vertices.size()), nullptr, 0);
}

// Brings the texture up to date with the glyph atlas. The whole atlas is copied, but only when its
// revision has changed, so repeated text costs nothing here.
void SceneRenderer::UploadGlyphs() {
    const engine::GlyphAtlas& atlas = _fonts.atlas();
    if (_glyphTexture && _glyphRevision == atlas.revision())
        return;
    constexpr int Size = engine::GlyphAtlas::Size;
    if (!_glyphTexture) {
        _glyphTexture =
            SDL_CreateTexture(&_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, Size, Size);
        if (!_glyphTexture)
            throw std::runtime_error(std::string("Cannot make the glyph texture: ") + SDL_GetError());
        SDL_SetTextureBlendMode(_glyphTexture, SDL_BLENDMODE_BLEND);
        _glyphPixels.resize(static_cast<std::size_t>(Size) * Size * 4);
    }
    // White everywhere, the coverage as opacity: the vertices' colours tint it.
    const std::uint8_t* coverage = atlas.pixels();
    // The atlas holds one byte a pixel and the texture four, in the order red, green, blue,
    // opacity.
    for (std::size_t i = 0, count = static_cast<std::size_t>(Size) * Size; i < count; ++i) {
        std::uint8_t* pixel = &_glyphPixels[i * 4];
        pixel[0] = pixel[1] = pixel[2] = 255;
        pixel[3] = coverage[i];
    }
    SDL_UpdateTexture(_glyphTexture, nullptr, _glyphPixels.data(), Size * 4);
    // Stored after the upload, so that the next call can tell whether glyphs were added in
    // between.
    _glyphRevision = atlas.revision();
}

void SceneRenderer::DrawText(const CanvasItem& item) {
    const auto& text = static_cast<const engine::Text&>(*item.component);
    if (text.shownText().empty() || item.alpha <= 0.0f)
        return;
    float scale = 1.0f;
    const SDL_FPoint anchor = CanvasToScreen(*item.canvas, text.transform().position(), scale);
    // Scaled with its object, as its pictures are.
    const SDL_FRect where =
        DrawTextAt(text, anchor, scale * std::abs(text.transform().lossyScale().y), item.alpha, item.clip);
    // Text that was not laid out comes back with an empty rectangle and is not recorded.
    if (where.w > 0.0f)
        NoteDrawn(text, where, 0.0);
}

// Treats 100 text units as one world unit: at 108 pixels a unit, a text unit is 1.08 pixels.
void SceneRenderer::DrawWorldText(const engine::Text& text) {
    DrawTextAt(text, ToScreen(text.transform().position()), PixelsPerUnit() / 100.0f);
}

// Fills the list up to the index asked for, so a name is built once and not for every icon in
// every frame. Index 3 on an empty list adds Icons/0 to Icons/3. The index must not be negative,
// since the cast would make it huge; the caller skips characters without an icon.
const std::string& SceneRenderer::IconName(int index) {
    while (_iconNames.size() <= static_cast<std::size_t>(index))
        _iconNames.push_back("Icons/" + std::to_string(_iconNames.size()));
    return _iconNames[static_cast<std::size_t>(index)];
}

// Draws the shown characters around the anchor and returns the rectangle of the text's bounds, or
// an empty one if there is nothing to draw. Glyphs of all layers go out in one call; icons follow
// one by one, under the same clip.
SDL_FRect SceneRenderer::DrawTextAt(const engine::Text& text, SDL_FPoint anchor, float pixelsPerUnit, float alpha,
                                     int clip) {
    const engine::TextInfo& info = text.textInfo();
    if (info.characters.empty() || pixelsPerUnit <= 0.0f || alpha <= 0.0f)
        return {};
    // A negative limit means all characters, and a limit beyond the end is cut to the length of
    // the text.
    const std::size_t shown = text.maxVisibleCharacters() < 0
                                  ? info.characters.size()
                                  : std::min(info.characters.size(), static_cast<std::size_t>(text.maxVisibleCharacters()));
    auto screen = [&](const Vector3& v, float dx, float dy) {
        return SDL_FPoint{anchor.x + (v.x + dx) * pixelsPerUnit, anchor.y - (v.y + dy) * pixelsPerUnit};
    };
    // Rasterise what is missing first: adding to the atlas may start it afresh.
    for (std::size_t c = 0; c < shown; ++c) {
        const engine::TextCharacter& character = info.characters[c];
        // The pixel size is rounded exactly as in the pass below, so that the lookup there finds
        // the glyph made here. If a glyph were added only there, the atlas could restart and the
        // coordinates already written would point at the wrong letters.
        if (character.visible && character.sprite < 0)
            _fonts.Glyph(character.weight, character.glyph, static_cast<int>(std::lround(character.size * pixelsPerUnit)));
    }
    // Has to follow the loop above, because the new glyphs are not in the texture before it.
    UploadGlyphs();
    constexpr float Texel = 1.0f / static_cast<float>(engine::GlyphAtlas::Size);
    _vertices.clear();
    _indices.clear();
    // One pass per layer: the shadow, the outline's eight offsets, then the glyphs themselves.
    auto pass = [&](float dx, float dy, const Color* over) {
        for (std::size_t c = 0; c < shown; ++c) {
            const engine::TextCharacter& character = info.characters[c];
            if (!character.visible || character.sprite >= 0)
                continue;
            const engine::AtlasGlyph& glyph = _fonts.Glyph(
                character.weight, character.glyph, static_cast<int>(std::lround(character.size * pixelsPerUnit)));
            // A glyph without width has no pixels to show and needs no quad.
            if (glyph.width == 0)
                continue;
            const float u0 = static_cast<float>(glyph.x) * Texel;
            const float v0 = static_cast<float>(glyph.y) * Texel;
            const float u1 = static_cast<float>(glyph.x + glyph.width) * Texel;
            const float v1 = static_cast<float>(glyph.y + glyph.height) * Texel;
            // In the order of a character's four vertices: lower left, upper left, upper right,
            // lower right.
            const SDL_FPoint uv[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
            // The indices count from the start of the common list, so each quad needs its own
            // base.
            const int first = static_cast<int>(_vertices.size());
            for (int corner = 0; corner < 4; ++corner) {
                const std::size_t v = character.vertexIndex + static_cast<std::size_t>(corner);
                Color color = info.colors[v];
                if (over)
                    color = {over->r, over->g, over->b, over->a * color.a};
                color.a *= alpha;
                _vertices.push_back({screen(info.vertices[v], dx, dy), ToSdl(color), uv[corner]});
            }
            for (int index : {0, 1, 2, 0, 2, 3})
                _indices.push_back(first + index);
        }
    };
    // Triangles are drawn in list order, so the order of the passes puts the shadow at the bottom
    // and the letters on top.
    if (text.shadowColor().a > 0.0f)
        pass(text.shadowOffset().x, text.shadowOffset().y, &text.shadowColor());
    if (const float w = text.outlineWidth(); w > 0.0f) {
        // Keeps the diagonal copies at the same distance as the straight ones, since 0.7071
        // squared twice is about 1.
        constexpr float Diagonal = 0.7071f;
        const Vector2 around[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1},
                                   {Diagonal, Diagonal}, {-Diagonal, Diagonal}, {Diagonal, -Diagonal}, {-Diagonal, -Diagonal}};
        for (const Vector2& direction : around)
            pass(direction.x * w, direction.y * w, &text.outlineColor());
    }
    pass(0.0f, 0.0f, nullptr);
    // The upper edge comes from the largest y, because text coordinates run upward and the
    // screen's downward.
    const SDL_FPoint topLeft = screen({info.bounds.minX, info.bounds.maxY, 0.0f}, 0, 0);
    const SDL_FPoint bottomRight = screen({info.bounds.maxX, info.bounds.minY, 0.0f}, 0, 0);
    const SDL_FRect where{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    // The outline and shadow reach past the bounds: only the mask cuts them.
    const SDL_FRect reach = clip < 0 ? where : _clips[static_cast<std::size_t>(clip)];
    // The masks cut no holes here, so the drawing runs once at most.
    DrawClipped(reach, clip, false, [&] {
        if (!_indices.empty())
            SDL_RenderGeometry(&_renderer, _glyphTexture, _vertices.data(), static_cast<int>(_vertices.size()),
                               _indices.data(), static_cast<int>(_indices.size()));
        // Inline icons from the icon sheet, each as its own quad.
        for (std::size_t c = 0; c < shown; ++c) {
            // Icons come from textures of their own, so they cannot join the batch of letters.
            const engine::TextCharacter& character = info.characters[c];
            if (!character.visible || character.sprite < 0)
                continue;
            const SpriteTexture& art = _atlas.Get(IconName(character.sprite));
            Color color = info.colors[character.vertexIndex];
            // An icon that is not to be tinted keeps its picture's colours but still takes the
            // opacity of the text.
            if (!character.tint)
                color = {1.0f, 1.0f, 1.0f, color.a};
            color.a *= alpha;
            const SDL_FPoint uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
            SDL_Vertex quad[4];
            for (int corner = 0; corner < 4; ++corner)
                quad[corner] = {screen(info.vertices[character.vertexIndex + static_cast<std::size_t>(corner)], 0, 0),
                                ToSdl(color), uv[corner]};
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(&_renderer, art.texture, quad, 4, indices, 6);
        }
    });
    return where;
}

}  // namespace backends
