/*
 * Loads each level layout in turn, builds its road in a throwaway engine and compares the path's
 * length with where a run starts and with the farthest element. A level that fails is reported and
 * counted, and the loop goes on to the next, so one call lists the failures of the whole set. The
 * count then picks the verdict and the exit code.
 */
#include "app/ValidateLevels.h"

#include <string>

#include "content/Scenes.h"
#include "engine/Engine.h"
#include "game/core/GameConstanst.h"
#include "game/road/GroupPath.h"
#include "game/road/RoadLayout.h"
#include "game/road/RoadSectionBuilder.h"

namespace app {

namespace {

// Positions are relative to the parent, so the recursion carries the sum down in `base`: a child
// at 5 under an element at 20 counts as 25. An empty list gives `base` itself.
float LastPosition(const std::vector<RoadCreator::ElementLayout>& elements, float base) {
    float last = base;
    for (const auto& e : elements) {
        last = std::max(last, base + e.position);
        last = std::max(last, LastPosition(e.children, base + e.position));
    }
    return last;
}

}  // namespace

int ValidateLevels(const std::filesystem::path& dir, std::FILE* out, std::FILE* err) {
    int failures = 0;
    for (int i = 0; i < content::kLevelCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "level-%02d.json", i);
        const std::filesystem::path file = dir / name;
        RoadCreator::LayoutError error;
        auto layout = RoadCreator::LoadRoadLayout(file, error);
        if (!layout) {
            std::fprintf(err, "%s\n", error.Message().c_str());
            ++failures;
            continue;
        }
        engine::Engine scratch;
        RoadCreator::GroupPath& section = RoadCreator::BuildRoadSection(scratch.scene(), *layout);
        section.CalculateEvenlySpacedPoints();
        const float length = section.Length();
        const std::string where = file.string();
        if (length < game::GameConstanst::StartPosition) {
            std::fprintf(err, "%s: points: the road is %.2f long; a run starts %.0f along it\n",
                         where.c_str(), length, game::GameConstanst::StartPosition);
            ++failures;
            // A road too short to start on is not checked for its elements as well, so a level
            // adds at most one to `failures` and the verdict counts levels.
            continue;
        }
        const float last = LastPosition(layout->elements, 0.f);
        if (last > length) {
            std::fprintf(err,
                         "%s: elements: an element stands at %.2f, past the road's end at %.2f\n",
                         where.c_str(), last, length);
            ++failures;
        }
    }
    if (failures > 0) {
        std::fprintf(out, "%d of %d level layouts in %s are not valid\n", failures,
                     content::kLevelCount, dir.string().c_str());
        return 2;
    }
    std::fprintf(out, "all %d level layouts in %s are valid\n", content::kLevelCount,
                 dir.string().c_str());
    return 0;
}

}  // namespace app
