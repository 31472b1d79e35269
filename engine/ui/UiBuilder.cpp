/*
 * Builds widgets by layering: a panel is an object with a placed UiRect, images and labels are
 * panels with one more component, and a button is an image with a Button and a child label. The
 * objects are created in the scene, and the references returned point into it.
 */
#include "engine/ui/UiBuilder.h"

#include <string>
#include <utility>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {

SceneObject& UiBuilder::Screen(std::string_view name) {
    SceneObject& root = scene_.CreateObject(std::string(name));
    root.AddComponent<Canvas>();
    return root;
}

SceneObject& UiBuilder::Panel(SceneObject& parent, std::string_view name, const UiPlace& place) {
    SceneObject& object = scene_.CreateObject(std::string(name), &parent);
    auto& rect = object.AddComponent<UiRect>();
    rect.anchorMin = place.anchorMin;
    rect.anchorMax = place.anchorMax;
    // The midpoint turns an edge anchor into an edge pivot: anchors {0, 0} and {1, 0} give {0.5,
    // 0}, so a strip along the bottom grows upward from it.
    rect.pivot = place.pivot.value_or((place.anchorMin + place.anchorMax) * 0.5f);
    rect.anchoredPosition = place.position;
    rect.sizeDelta = place.size;
    return object;
}

Image& UiBuilder::AddImage(SceneObject& parent, std::string_view name, const UiPlace& place,
                           Color color) {
    auto& image = Panel(parent, name, place).AddComponent<Image>();
    image.color = color;
    return image;
}

Text& UiBuilder::AddLabel(SceneObject& parent, std::string_view name, const UiPlace& place,
                          std::string_view text, const UiTextStyle& style) {
    auto& label = Panel(parent, name, place).AddComponent<Text>();
    label.SetText(text);
    label.fontSize = style.fontSize;
    label.color = style.color;
    label.alignment = style.alignment;
    label.outlineColor = style.outline;
    return label;
}

Button& UiBuilder::AddButton(SceneObject& parent, std::string_view name, const UiPlace& place,
                             Color color, std::string_view caption, const UiTextStyle& style,
                             std::function<void()> action) {
    // Image and Button share one object, because the tint is applied only to an image on the
    // button's own object.
    SceneObject& object = AddImage(parent, name, place, color).gameObject();
    auto& button = object.AddComponent<Button>();
    if (action)
        button.AddListener(std::move(action));
    // As a child the caption is drawn after the image, and a press on it still finds the button
    // through its ancestors.
    AddLabel(object, "Caption", UiPlace::Fill(), caption, style);
    return button;
}

}  // namespace engine
