#include "game/core/ElementAnalysis.h"

#include <string>
#include <typeinfo>

#include "engine/Engine.h"
#include "engine/services/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Element.h"
#include "game/core/Level.h"
#include "game/road/GroupPath.h"
#include "game/ui/SaveKeys.h"

namespace game {

int ElementAnalysis::getCurrentLeveIndex() const {
    const engine::KeyValueStore* store = engine().store();
    return store != nullptr ? save::ReadInt(*store, save::CurrentLevel) : 0;
}

int ElementAnalysis::WrapLayoutIndex(int stored, int count) {
    // Also keeps the remainder below from dividing by zero.
    if (count <= 0)
        return stored;
    // The C++ remainder keeps the sign of the stored value, hence the added count: with 3
    // templates, 7 gives 1, while -1 gives -1 + 3 = 2.
    return ((stored % count) + count) % count;
}

int ElementAnalysis::SavedLayoutIndex(const engine::KeyValueStore* store, int count) {
    return WrapLayoutIndex(store != nullptr ? save::ReadInt(*store, save::CurrentLevel) : 0, count);
}

int ElementAnalysis::LayoutIndex() const {
    const int count = static_cast<int>(groupPaths.size());
    const int stored = getCurrentLeveIndex();
    const int wrapped = WrapLayoutIndex(stored, count);
    if (wrapped != stored) {
        engine::Log::Error("saved \"CurrentLevel\" " + std::to_string(stored) + " is outside 0.." +
                           std::to_string(count - 1) + "; using layout " + std::to_string(wrapped));
    }
    return wrapped;
}

Level* ElementAnalysis::GenerateLevel(float /*difficulty*/, engine::Transform* parent) {
    if (groupPaths.empty()) {
        engine::Log::Error("the level generator has no road sections to build from");
        return nullptr;
    }
    engine::Scene& s = scene();
    engine::SceneObject& levelObject = s.Instantiate(levelTemplate);
    Level* level = levelObject.GetComponent<Level>();
    if (level == nullptr)
        level = &levelObject.AddComponent<Level>();

    const int i = LayoutIndex();
    builtLayout = i;
    engine::SceneObject& sectionObject = s.Instantiate(groupPaths[static_cast<size_t>(i)]);
    auto* section = sectionObject.GetComponent<RoadCreator::GroupPath>();
    sectionObject.transform().SetParent(&levelObject.transform(), true);
    // A fresh level holds nothing else, and reordering children has the scene make its whole
    // running order again.
    if (levelObject.transform().GetChild(0) != &sectionObject.transform())
        sectionObject.transform().SetAsFirstSibling();
    if (section != nullptr)
        section->CalculateEvenlySpacedPoints();
    level->snakeLength = engine().random().Range(3, 7);
    // The level's Init below builds the section and places its elements, so only InitEditor's
    // mark is needed here: built and placed here too, they would all be built and placed
    // again. A section the level will pass over (switched off) is built here as ever.
    if (section != nullptr) {
        const bool levelInits = sectionObject.activeInHierarchy() &&
                                (parent == nullptr || parent->gameObject().activeInHierarchy());
        if (levelInits)
            section->MarkInitialized();
        else
            section->InitEditor();
    }
    level->ValidateLevelPart();
    if (parent != nullptr)
        level->MoveBelow(parent);
    level->Init();
    return level;
}

float ElementAnalysis::GetElementLength(const Element& e) {
    if (typeid(e) != typeid(GroupElement))
        return 8.f;
    bool any = false;
    float longest = 0.f;
    for (Element* child : e.gameObject().GetComponentsInChildren<Element>()) {
        // The search returns the group itself too, and its own distance must not count.
        if (child == &e)
            continue;
        // The first child sets the value whatever its sign, so a lone child at -2 gives -2 rather
        // than 0.
        if (!any || child->LocalPosition() > longest)
            longest = child->LocalPosition();
        any = true;
    }
    return any ? longest : 0.f;
}

}  // namespace game
