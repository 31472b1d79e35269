#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

namespace engine {
class KeyValueStore;
class Transform;
}  // namespace engine

namespace game {

class Element;
class Level;

// The level generator: builds a level from a copy of the level template and the road-section
// template that the saved "CurrentLevel" names. The difficulty has no effect on what is built.
class ElementAnalysis : public engine::Component {
  public:
    engine::Template levelTemplate;
    std::vector<engine::Template> groupPaths;
    // Declared for generated elements; nothing reads it.
    std::vector<engine::Template> singlePatterns;
    float ELEMENT_DISTANCE = 5.f;
    // The template index the last GenerateLevel used; -1 before any.
    int builtLayout = -1;

    // Null when there is nothing to build from (no level template with a Level, no sections).
    // With a `parent` the level is moved below it, keeping its place in the world, before it
    // is initialised: initialised first, it would all be done again after the move.
    Level* GenerateLevel(float difficulty, engine::Transform* parent = nullptr);
    // The extent of an element along the road: 8 for anything but a group; for a group the
    // largest own distance among the active elements below it (0 when there are none).
    static float GetElementLength(const Element& e);

    // The saved index as stored (0 when absent or stored with the wrong type).
    int getCurrentLeveIndex() const;
    // The template the saved index picks. An index outside the list wraps into it (one error
    // line says so): a stored value from a damaged or hand-edited save must still give a run.
    int LayoutIndex() const;
    // The rule LayoutIndex follows: inside 0..count-1 an index stands, outside it wraps in.
    // With no templates it stands as it is.
    static int WrapLayoutIndex(int stored, int count);
    // The template a run over `count` of them plays from what the store holds, read without a
    // word: for dressing the scene before the generator builds (and reports on) the level.
    static int SavedLayoutIndex(const engine::KeyValueStore* store, int count);
};

}  // namespace game
