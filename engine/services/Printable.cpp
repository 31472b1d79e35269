/*
 * Escapes text for a log line after first choosing where to cut it, so maxBytes limits input bytes
 * and the result can be longer.
 */
#include "engine/services/Printable.h"

#include <cstdio>

namespace engine {

std::string Printable(std::string_view text, size_t maxBytes) {
    size_t end = text.size() <= maxBytes ? text.size() : maxBytes;
    // Back up over continuation bytes so the cut lands on the start of a character.
    if (end < text.size()) {
        // With "aé" (three bytes) and a limit of 2, text[2] is a continuation byte, so end drops
        // to 1 and the result is "a...".
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
    }
    std::string out;
    out.reserve(end + 8);
    for (size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            // Doubled so that a backslash already in the text cannot be mistaken for the start of
            // an escape.
            case '\\':
                out += "\\\\";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    if (end < text.size())
        out += "...";
    return out;
}

}  // namespace engine
