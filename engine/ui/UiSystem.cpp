#include "engine/ui/UiSystem.h"

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {

// What one active object of an interface holds, with its laid-out box.
struct Node {
    SceneObject* object = nullptr;
    const Canvas* canvas = nullptr;
    const UiRect* rect = nullptr;
    const Image* image = nullptr;
    const Text* text = nullptr;
    Button* button = nullptr;
    // The button of this object or of the nearest ancestor that has one.
    Button* enclosing = nullptr;
    Rect reference;
};

// One pass over the components instead of a lookup per kind; disabled widgets count as absent.
void Inspect(SceneObject& object, Node& node) {
    node.rect = nullptr;
    node.image = nullptr;
    node.text = nullptr;
    node.button = nullptr;
    for (const auto& c : object.components()) {
        Component* p = c.get();
        if (p->destroyed())
            continue;
        if (auto* r = detail::CastTo<UiRect>(p)) {
            if (node.rect == nullptr)
                node.rect = r;
        } else if (auto* i = detail::CastTo<Image>(p)) {
            if (node.image == nullptr && i->enabled())
                node.image = i;
        } else if (auto* t = detail::CastTo<Text>(p)) {
            if (node.text == nullptr && t->enabled())
                node.text = t;
        } else if (auto* b = detail::CastTo<Button>(p)) {
            if (node.button == nullptr && b->enabled())
                node.button = b;
        }
    }
}

// Recursive like the scene's own walks: interface trees are shallow, and a stack would
// allocate.
template <class Visit>
void WalkObject(SceneObject& object, Node parent, Visit& visit) {
    // Returning here leaves out the whole subtree, not just this object.
    if (object.destroyed() || !object.activeInHierarchy())
        return;
    // Copying the parent hands down the canvas and the enclosing button.
    Node node = parent;
    node.object = &object;
    Inspect(object, node);
    // An object without a UiRect passes its parent's box on unchanged, which matches how
    // UiRect::FindAbove skips such objects.
    node.reference =
        node.rect != nullptr ? node.rect->LayoutIn(parent.reference) : parent.reference;
    if (node.button != nullptr)
        node.enclosing = node.button;
    // Visiting before the children puts a parent behind them in the draw list; HitTest relies on
    // the same order.
    visit(node);
    for (Transform* child : object.transform().children()) {
        WalkObject(child->gameObject(), node, visit);
    }
}

// Canvases stand on roots, and a scene has a handful among dozens of roots with many
// components each: the roots that hold one are told from the scene's list of canvases, and only
// those are asked for theirs.
template <class Visit>
void WalkInterfaces(const Scene& scene, Visit&& visit) {
    const std::vector<Canvas*> canvases = scene.FindObjectsOfType<Canvas>(true);
    const auto holdsOne = [&canvases](const SceneObject* root) {
        for (const Canvas* c : canvases) {
            if (&c->gameObject() == root)
                return true;
        }
        return false;
    };
    for (SceneObject* root : scene.roots()) {
        if (root->destroyed() || !holdsOne(root))
            continue;
        const Canvas* canvas = root->GetComponent<Canvas>();
        if (canvas == nullptr || !canvas->isActiveAndEnabled())
            continue;
        Node top;
        top.canvas = canvas;
        top.reference = Canvas::ReferenceArea();
        WalkObject(*root, top, visit);
    }
}

bool TakesPointer(const Node& n) {
    return n.rect != nullptr &&
           ((n.image != nullptr && n.image->raycastTarget) ||
            (n.text != nullptr && n.text->raycastTarget) || n.button != nullptr);
}

// A disabled button's image also loses most of its colour, so it reads as off whatever
// colour it has.
Color Desaturated(Color c) {
    // Weighted brightness, towards which each channel moves by 60%: red (1, 0, 0) has grey 0.3 and
    // becomes (0.58, 0.18, 0.18).
    const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    const float keep = 0.4f;
    return {grey + (c.r - grey) * keep, grey + (c.g - grey) * keep, grey + (c.b - grey) * keep,
            c.a};
}

// Callers pass the button on the image's own object, so an icon placed under a button as a child
// keeps its plain colour.
Color ImageColor(const Image& image, const Button* button) {
    if (button == nullptr)
        return image.color;
    const Color tinted = image.color * button->tint();
    return button->state() == Button::State::Disabled ? Desaturated(tinted) : tinted;
}

bool CanPress(const Button* b) {
    return b != nullptr && b->interactable() && b->isActiveAndEnabled();
}

}  // namespace

void UiSystem::SetScreenSize(float width, float height) {
    // Canvas::OnCreate reads this flag and the size, which is how canvases made later get them.
    hasScreenSize_ = true;
    screenSize_ = {width, height};
    for (SceneObject* root : engine_.scene().roots()) {
        if (Canvas* c = root->GetComponent<Canvas>())
            c->SetScreenSize(width, height);
    }
}

UiSystem::Hit UiSystem::HitTest(Vector2 screen) const {
    Hit hit;
    WalkInterfaces(engine_.scene(), [&](const Node& n) {
        if (TakesPointer(n) && n.canvas->ReferenceToScreen(n.reference).Contains(screen)) {
            // Each match overwrites the one before, so the last drawn widget wins and the walk
            // must not stop early. The button stays null over a plain backdrop, which therefore
            // blocks the buttons beneath it.
            hit = {n.object, n.enclosing};
        }
    });
    return hit;
}

bool UiSystem::IsPointerOverUi() const {
    return HitTest(engine_.input().mousePosition()).object != nullptr;
}

bool UiSystem::IsPointerOverInteractable() const {
    // False over a button that is not interactable, although IsPointerOverUi is true there.
    return CanPress(HitTest(engine_.input().mousePosition()).button);
}

void UiSystem::DropPress(Button& button) {
    button.held_ = false;
    button.pointerOver_ = false;
    pressed_.reset();
}

void UiSystem::ProcessInput() {
    const uint64_t frame = engine_.clock().frameCount();
    if (frame == handledFrame_)
        return;
    // Marked before any action runs, so an action that calls ProcessInput again returns at once.
    // The starting value UINT64_MAX lets frame 0 through.
    handledFrame_ = frame;

    const Input& input = engine_.input();
    const Vector2 pointer = input.mousePosition();
    Button* held = pressed_.get();
    // Switched off, hidden or disabled since the press: the press is void.
    if (held != nullptr && (!held->held_ || !CanPress(held))) {
        // SetInteractable(false) clears held_, so a button switched off and on again since the
        // press ends up here even though CanPress accepts it.
        DropPress(*held);
        held = nullptr;
    }

    if (input.GetMouseButtonDown()) {
        // A new press while one is still on record means its release was not seen; the old one
        // ends without a click.
        if (held != nullptr)
            DropPress(*held);
        Button* target = HitTest(pointer).button;
        // If the topmost target refuses, nothing is recorded, and sliding onto another button with
        // the mouse down does not press it.
        if (CanPress(target)) {
            pressed_ = target;
            target->held_ = true;
            target->pointerOver_ = true;
        }
    } else if (held != nullptr && input.GetMouseButton()) {
        // Sliding off only removes the pressed look; the press stays on record, so sliding back
        // and releasing still clicks.
        held->pointerOver_ = HitTest(pointer).button == held;
    } else if (held != nullptr) {
        // Released (or the release fell in a frame this system did not see, which is no click).
        const bool click = input.GetMouseButtonUp() && HitTest(pointer).button == held;
        // The press is cleared before the actions run, so they see the button released, and the
        // button is not touched here after Click.
        DropPress(*held);
        if (click)
            held->Click();
    }
}

void UiSystem::CollectDrawList(std::vector<DrawItem>& out) const {
    out.clear();
    WalkInterfaces(engine_.scene(), [&](const Node& n) {
        // Skips only this object's drawing; its children are still visited.
        if (n.rect == nullptr || (n.image == nullptr && n.text == nullptr))
            return;
        const Rect screen = n.canvas->ReferenceToScreen(n.reference);
        const float scale = n.canvas->scaleFactor();
        // Items hold plain pointers to the scene's components, so use the list before those can be
        // destroyed.
        if (n.image != nullptr)
            out.push_back({n.image, nullptr, screen, ImageColor(*n.image, n.button), scale});
        // Text keeps its own colour: a caption is not tinted or greyed with its button.
        if (n.text != nullptr)
            out.push_back({nullptr, n.text, screen, n.text->color, scale});
    });
}

}  // namespace engine
