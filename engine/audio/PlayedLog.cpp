/*
 * Counts clip starts by name and in total, making a string key only for new names.
 */
#include "engine/audio/PlayedLog.h"

namespace engine {

void PlayedLog::Record(std::string_view clipName) {
    ++total_;
    auto it = counts_.find(clipName);
    if (it == counts_.end()) {
        counts_.emplace(std::string(clipName), 1);
    } else {
        ++it->second;
    }
}

int PlayedLog::Count(std::string_view clipName) const {
    auto it = counts_.find(clipName);
    // Asking about an unknown name adds no entry.
    return it == counts_.end() ? 0 : it->second;
}

void PlayedLog::Clear() {
    counts_.clear();
    total_ = 0;
}

}  // namespace engine
