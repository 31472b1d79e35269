/*
 * Reads saved values through a table of known keys, so that callers get a usable number whatever
 * the store holds. A read finds the key's row, peeks at the raw value and tests its type, then its
 * range; a value that fails is logged once and replaced by the row's default. Keys with no row, or
 * read as the other type, skip these tests and go to the store's own getter with a default of 0.
 * Writes pass straight through without consulting the table.
 */
#include "game/ui/SaveKeys.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <tuple>

#include "engine/services/Log.h"
#include "engine/services/Printable.h"
#include "engine/store/KeyValueStore.h"

namespace game::save {

namespace {

using Stored = engine::KeyValueStore::Stored;

// Accepts just the form std::to_string gives a non-negative index: "0" and "12" pass, while "",
// "012" and "-1" do not.
bool IsIndex(std::string_view digits) {
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0'))
        return false;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Nine significant digits are enough to tell any two floats apart; 20 prints as "20".
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

std::string Shown(const Stored& stored) {
    switch (stored.type) {
        case Stored::Type::Int:
            return "the whole number " + std::to_string(stored.i);
        case Stored::Type::Float:
            return "the number " + Number(static_cast<double>(stored.f));
        default:
            return "\"" + engine::Printable(stored.text) + "\"";
    }
}

// Said once per store, key and value: a screen that reads its key every frame must not
// repeat the line every frame.
void Report(const engine::KeyValueStore& store, std::string_view key, double readAs,
            const Stored& stored, const std::string& why) {
    static std::set<std::tuple<const void*, std::string, std::string>> said;
    const std::string value = Shown(stored);
    // emplace reports false when the same triple is already in the set, so a changed value is
    // logged anew.
    if (!said.emplace(&store, std::string(key), value).second)
        return;
    engine::Log::Error("saved \"" + engine::Printable(key) + "\" holds " + value + ", " + why +
                       "; reading it as " + Number(readAs));
}

// The value under `key` checked against its row; nothing is logged for an absent key.
double Checked(const engine::KeyValueStore& store, std::string_view key, const SaveKey& rule) {
    const Stored stored = store.Peek(key);
    if (stored.type == Stored::Type::Absent)
        return rule.absent;
    const bool wantInt = rule.type == SaveType::Int;
    const bool isInt = stored.type == Stored::Type::Int;
    // Other has to be tested by itself: isInt is false for it, just as for a float, so a float row
    // would let it through.
    if (stored.type == Stored::Type::Other || isInt != wantInt) {
        Report(store, key, rule.absent, stored, wantInt ? "not a whole number" : "not a float");
        return rule.absent;
    }
    const double v = isInt ? stored.i : static_cast<double>(stored.f);
    // Written as a negated test so that NaN, which fails both comparisons, is refused too.
    if (!(v >= rule.lo && v <= rule.hi)) {
        const std::string range = "outside " + Number(rule.lo) + " to " + Number(rule.hi);
        Report(store, key, rule.absent, stored, range);
        return rule.absent;
    }
    return v;
}

}  // namespace

std::string ClothKey(int index) {
    return std::string(ClothPrefix) + std::to_string(index);
}
std::string HatKey(int index) {
    return std::string(HatPrefix) + std::to_string(index);
}

const SaveKey* FindSaveKey(std::string_view key) {
    for (const SaveKey& rule : kSaveKeys) {
        // "Hat12" matches the prefix row for "Hat", but "Hat" alone does not, since an index must
        // follow.
        if (!rule.composed ? key == rule.name
                           : key.substr(0, rule.name.size()) == rule.name &&
                                 IsIndex(key.substr(rule.name.size()))) {
            return &rule;
        }
    }
    return nullptr;
}

float ReadFloat(const engine::KeyValueStore& store, std::string_view key) {
    const SaveKey* rule = FindSaveKey(key);
    if (rule == nullptr || rule->type != SaveType::Float)
        return store.GetFloat(key, 0.f);
    return static_cast<float>(Checked(store, key, *rule));
}

int32_t ReadInt(const engine::KeyValueStore& store, std::string_view key) {
    const SaveKey* rule = FindSaveKey(key);
    if (rule == nullptr || rule->type != SaveType::Int)
        return store.GetInt(key, 0);
    return static_cast<int32_t>(Checked(store, key, *rule));
}

int32_t ReadIndex(const engine::KeyValueStore& store, std::string_view key, int32_t count,
                  std::string_view items) {
    const int32_t index = ReadInt(store, key);
    // A stored 0 passes even when count is 0, so an empty list logs nothing. Negative values are
    // not caught here; the rows for CurrentHat and CurrentCloth start at 0 and turn them away
    // earlier.
    if (index < count || index == 0)
        return index;
    Report(store, key, 0.0, store.Peek(key),
           "past the last of the " + std::to_string(count) + " " + std::string(items));
    return 0;
}

float ReadCoins(const engine::KeyValueStore& store) {
    return ReadFloat(store, Coins);
}
void WriteCoins(engine::KeyValueStore& store, float coins) {
    store.SetFloat(Coins, coins);
}
float ReadHealth(const engine::KeyValueStore& store) {
    return ReadFloat(store, Health);
}
float ReadAmmo(const engine::KeyValueStore& store) {
    return ReadFloat(store, Ammo);
}
void WriteInt(engine::KeyValueStore& store, std::string_view key, int32_t value) {
    store.SetInt(key, value);
}
void WriteFloat(engine::KeyValueStore& store, std::string_view key, float value) {
    store.SetFloat(key, value);
}

}  // namespace game::save
