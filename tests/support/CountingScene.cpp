/*
 * Fills a scene with shallow trees whose objects each do a little work per frame.
 */
#include "support/CountingScene.h"

#include <string>

namespace testsupport {

void BuildBusyScene(engine::Scene& scene, int count) {
    engine::Scene::BuildScope scope(scene);
    engine::SceneObject* root = nullptr;
    for (int i = 0; i < count; ++i) {
        engine::SceneObject& o =
            scene.CreateObject("object " + std::to_string(i), i % 10 == 0 ? nullptr : root);
        // A count of 25 makes roots 0, 10 and 20, the last with four children.
        if (i % 10 == 0)
            root = &o;
        if (i % 10 == 5)
            o.SetTag("Cash");
        o.AddComponent<Spinner>();
        o.AddComponent<Drifter>();
    }
}

}  // namespace testsupport
