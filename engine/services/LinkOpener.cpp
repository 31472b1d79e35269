/*
 * Checks links against a fixed list before passing them to an injected opener. The constructor
 * filters the list down to https entries, and Open() repeats the scheme check, then asks for an
 * exact match, then calls the opener. Each refusal or failure is logged with the link escaped and
 * returns false.
 */
#include "engine/services/LinkOpener.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/services/Log.h"

namespace engine {

namespace {

bool IsHttps(std::string_view url) {
    return url.starts_with("https://");
}

// A refused link can hold anything; control characters are escaped so it stays one line.
std::string Printable(std::string_view url) {
    std::string out;
    // Unsigned, so bytes from 0x80 up are not taken for control characters; a newline becomes
    // \x0a.
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

// An empty opener is replaced here because calling an empty std::function in Open() would throw.
LinkOpener::LinkOpener(std::vector<std::string> allowed, OpenFunction opener)
    : opener_(opener ? std::move(opener) : LogOnlyOpener()) {
    for (std::string& url : allowed) {
        if (IsHttps(url)) {
            allowed_.push_back(std::move(url));
        } else {
            Log::Error("link not allowed (not https): " + Printable(url));
        }
    }
}

bool LinkOpener::IsAllowed(std::string_view url) const {
    return IsHttps(url) && std::find(allowed_.begin(), allowed_.end(), url) != allowed_.end();
}

bool LinkOpener::Open(std::string_view url) const {
    if (!IsHttps(url)) {
        Log::Error("link refused (not https): " + Printable(url));
        return false;
    }
    if (!IsAllowed(url)) {
        Log::Error("link refused (not on the allow-list): " + Printable(url));
        return false;
    }
    if (!opener_(std::string(url))) {
        Log::Error("could not open link: " + Printable(url));
        return false;
    }
    return true;
}

LinkOpener::OpenFunction LinkOpener::LogOnlyOpener() {
    return [](const std::string& url) {
        Log::Info("open link: " + url);
        return true;
    };
}

}  // namespace engine
