/*
 * Turns game events into JSON objects, each stamped with the engine's frame count and handed to
 * file_ as one line. The event methods build their own fields as JSON text and pass them to Write,
 * which adds the common part. Screen also keeps state in memory: the current screen, win and loss
 * tallies, and a queue of screens shown for the first time, which TakeFirstShowing drains.
 */
#include "app/GameTrace.h"

#include <cmath>
#include <cstdio>

#include "engine/Engine.h"

namespace app {

namespace {

// JSON has no infinity or NaN, so those become null. Nine significant digits are enough to read a
// float back exactly: 0.1f gives 0.100000001.
std::string Number(double v) {
    if (!std::isfinite(v))
        return "null";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

}  // namespace

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

bool GameTrace::Open(const std::string& path, std::string* error) {
    return file_.Open(path, error);
}

// `fields` goes in verbatim, so it must be ready-made JSON members without braces or a leading
// comma: "ammo" with "value":3 on frame 12 gives {"frame":12,"event":"ammo","value":3}.
void GameTrace::Write(std::string_view event, std::string_view fields) {
    if (!file_.ok())
        return;
    line_ = "{\"frame\":" + std::to_string(engine_.clock().frameCount()) +
            ",\"event\":" + JsonString(event);
    if (!fields.empty()) {
        line_ += ',';
        line_ += fields;
    }
    line_ += '}';
    file_.WriteLine(line_);
}

void GameTrace::Contact(std::string_view tag) {
    Write("contact", "\"tag\":" + JsonString(tag));
}

void GameTrace::Label(std::string_view text) {
    Write("label", "\"text\":" + JsonString(text));
}

void GameTrace::Credit(float amount, float balance) {
    Write("credit", "\"amount\":" + Number(amount) + ",\"balance\":" + Number(balance));
}

void GameTrace::Health(float value) {
    Write("health", "\"value\":" + Number(value));
}

void GameTrace::Ammo(float value) {
    Write("ammo", "\"value\":" + Number(value));
}

void GameTrace::Purchase(std::string_view key, float price, float balance) {
    Write("purchase", "\"key\":" + JsonString(key) + ",\"price\":" + Number(price) +
                          ",\"balance\":" + Number(balance));
}

void GameTrace::Equip(std::string_view key, int index) {
    Write("equip", "\"key\":" + JsonString(key) + ",\"index\":" + std::to_string(index));
}

void GameTrace::Screen(std::string_view name) {
    // The state below is updated even when no file is open, since only Write checks for that.
    screen_ = std::string(name);
    if (name == "won")
        ++wins_;
    else if (name == "lost")
        ++losses_;
    // insert reports true only for a name not seen before, so a repeated screen is queued once but
    // still counted and written each time.
    if (seen_.insert(screen_).second)
        firstShowings_.push_back(screen_);
    Write("screen", "\"name\":" + JsonString(name));
}

void GameTrace::Ad(std::string_view kind, std::string_view action) {
    Write("ad", "\"kind\":" + JsonString(kind) + ",\"action\":" + JsonString(action));
}

void GameTrace::Anim(std::string_view name) {
    Write("anim", "\"name\":" + JsonString(name));
}

void GameTrace::Shot(std::string_view by) {
    Write("shot", "\"by\":" + JsonString(by));
}

void GameTrace::Hit(std::string_view by, std::string_view tag) {
    Write("hit", "\"by\":" + JsonString(by) + ",\"tag\":" + JsonString(tag));
}

void GameTrace::Death(std::string_view who, std::string_view cause) {
    Write("death", "\"who\":" + JsonString(who) + ",\"cause\":" + JsonString(cause));
}

// Gives names in the order first shown, removing each; an empty string means none is waiting.
std::string GameTrace::TakeFirstShowing() {
    if (firstShowings_.empty())
        return {};
    std::string name = std::move(firstShowings_.front());
    firstShowings_.erase(firstShowings_.begin());
    return name;
}

}  // namespace app
