/*
 * Reads a road section from JSON and hands it out only when its rules hold; otherwise the caller
 * gets an error with file, field and reason. The text is parsed twice. Locator follows the
 * parser's events and catches what a finished document no longer shows, such as a repeated key;
 * Reader then walks the document and fills a RoadLayout. The first failure ends the work, and
 * optional fields that are absent keep the defaults of their structs. LoadRoadLayout checks the
 * file itself before passing its text to ParseRoadLayout.
 */
#include "game/road/RoadLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <unordered_set>

#include "engine/services/Printable.h"

namespace RoadCreator {

using json = nlohmann::json;

namespace {

// Takes the place of a path when an error lies in no field.
constexpr std::string_view kTopLevel = "(top level)";

struct KindEntry {
    ElementKind kind;
    std::string_view name;
};
// Read in both directions: Element turns a name into a kind, KindName a kind into a name, and
// KindList prints the names in this order. A kind without a row cannot be written in a layout.
constexpr KindEntry kKinds[] = {
    {ElementKind::Cash, "cash"},     {ElementKind::Doors, "doors"},   {ElementKind::Npc, "npc"},
    {ElementKind::Ammo, "ammo"},     {ElementKind::Medkit, "medkit"}, {ElementKind::Trash, "trash"},
    {ElementKind::Finish, "finish"}, {ElementKind::Group, "group"},
};

// Keys and values from the file are echoed escaped and cut short, so that whatever the file
// holds, its error stays one readable line.
constexpr size_t kEchoBytes = 32;

// Only the key is escaped here; the parent was already escaped when it was built. "elements[2]"
// and "kind" give "elements[2].kind", and an empty parent adds no dot.
std::string Join(std::string_view parent, std::string_view key) {
    const std::string shown = engine::Printable(key, kEchoBytes);
    if (parent.empty())
        return shown;
    return std::string(parent) + "." + shown;
}

std::string Index(std::string_view parent, size_t i) {
    return std::string(parent) + "[" + std::to_string(i) + "]";
}

// Nine significant digits with sign, point and exponent take at most 16 characters, so the buffer
// does not cut them.
std::string Shown(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// The first pass: syntax, nesting depth and repeated keys, tracking where in the document the
// parser is so that even a syntax error names its field.
class Locator {
  public:
    // The parser calls these handlers as it reads. True lets it go on; false stops it and makes
    // sax_parse return false, so a handler that refuses has to set reason_ first.
    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(json::number_integer_t) { return Value(); }
    bool number_unsigned(json::number_unsigned_t) { return Value(); }
    bool number_float(json::number_float_t, const json::string_t&) { return Value(); }
    bool string(json::string_t&) { return Value(); }
    bool binary(json::binary_t&) { return Value(); }
    bool start_object(std::size_t) { return Open(false); }
    bool start_array(std::size_t) { return Open(true); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(json::string_t& k) {
        Frame& f = stack_.back();
        // A key occurs only inside an object, whose frame Open has pushed, so the stack is not
        // empty. The key is stored before the test so that Where names the repeated one.
        f.key = k;
        if (!f.keys.insert(k).second) {
            reason_ = "appears twice in the same object";
            return false;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const json::exception& e) {
        std::string what = e.what();
        // The library starts its messages with a bracketed tag such as
        // "[json.exception.parse_error.101] "; the text after it is kept.
        const size_t cut = what.find("] ");
        reason_ = "not valid JSON: " +
                  engine::Printable(cut == std::string::npos ? what : what.substr(cut + 2), 160);
        return false;
    }

    // Joins the open frames from the outside in. An array's count of finished entries is also the
    // index of the one being read: with "points" open, one point finished and two numbers read in
    // the next, the result is "points[1][2]".
    std::string Where() const {
        std::string path;
        for (const Frame& f : stack_) {
            if (f.array)
                path = Index(path, f.count);
            else if (!f.key.empty())
                path = Join(path, f.key);
        }
        return path.empty() ? std::string(kTopLevel) : path;
    }
    const std::string& reason() const { return reason_; }

  private:
    // One open object or array. Arrays use count, objects use key and keys.
    struct Frame {
        bool array = false;
        size_t count = 0;
        std::string key;
        // Hashed: a file of many keys is checked in time that grows with its size alone.
        std::unordered_set<std::string> keys;
    };

    // A finished member no longer names where the parser is: an error after it lies in the
    // enclosing object or array.
    bool Value() {
        // The stack is empty when the document is a single bare value, and again once the
        // outermost object or array has closed.
        if (stack_.empty())
            return true;
        Frame& f = stack_.back();
        if (f.array)
            ++f.count;
        else
            f.key.clear();
        return true;
    }
    bool Open(bool array) {
        // Tested before the push, so the stack holds at most kMaxDepth frames and Where points at
        // the spot that would have gone deeper. The limit also bounds how far Elements and Element
        // can call each other in the second pass.
        if (static_cast<int>(stack_.size()) >= LayoutLimits::kMaxDepth) {
            reason_ = "nested deeper than " + std::to_string(LayoutLimits::kMaxDepth) + " levels";
            return false;
        }
        stack_.push_back(Frame{array, 0, {}, {}});
        return true;
    }
    bool Close() {
        // The frame has to go first: the closed object or array then counts as one finished value
        // of its parent.
        stack_.pop_back();
        return Value();
    }

    std::vector<Frame> stack_;
    std::string reason_;
};

// The second pass: the layout's own rules, on the parsed document.
class Reader {
  public:
    Reader(std::string_view file, LayoutError& error) : file_(file), error_(error) {}

    // Returns false so that a check can record its error and leave in one statement.
    bool Fail(std::string field, std::string reason) {
        error_ = {file_, std::move(field), std::move(reason)};
        return false;
    }

    bool KnownKeys(const json& object, const std::string& path,
                   std::initializer_list<std::string_view> known) {
        // The library keeps an object's keys sorted, so of several unknown keys the first in that
        // order is reported, not the first in the file.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) != known.end())
                continue;
            std::string list;
            for (std::string_view k : known)
                list += (list.empty() ? "" : ", ") + std::string(k);
            return Fail(Join(path, it.key()), "unknown key (known here: " + list + ")");
        }
        return true;
    }

    // Any JSON number in lo..hi (both included unless said otherwise) that a float can hold.
    bool Number(const json& v, const std::string& field, double lo, double hi, float& out,
                bool loOpen = false) {
        if (!v.is_number())
            return Fail(field, std::string("must be a number, not ") + Article(v));
        const double d = v.get<double>();
        if (!std::isfinite(d))
            return Fail(field, "must be a finite number");
        // Compared as double, before rounding to float: 0.50000001 is refused for a limit of 0.5,
        // although as a float it would be 0.5. With loOpen the lower limit itself is refused too,
        // so a thickness of 0 fails while a speed of 0 passes.
        if (d < lo || d > hi || (loOpen && d == lo)) {
            return Fail(field, Shown(d) + " is out of range (allowed: " + (loOpen ? "above " : "") +
                                   Shown(lo) + " to " + Shown(hi) + ")");
        }
        out = static_cast<float>(d);
        return true;
    }

    bool Points(const json& v, RoadLayout& layout) {
        const std::string path = "points";
        if (!v.is_array())
            return Fail(path, std::string("must be an array of [x, y, z], not ") + Article(v));
        // The count is settled before any point is read, so an oversized list costs no further
        // work.
        if (v.size() < 2) {
            return Fail(path, "a section needs at least 2 control points, found " +
                                  std::to_string(v.size()));
        }
        if (v.size() > static_cast<size_t>(LayoutLimits::kMaxPoints)) {
            return Fail(path, "at most " + std::to_string(LayoutLimits::kMaxPoints) +
                                  " control points, found " + std::to_string(v.size()));
        }
        double total = 0.0;
        const double c = LayoutLimits::kMaxCoordinate;
        for (size_t i = 0; i < v.size(); ++i) {
            const json& p = v[i];
            const std::string at = Index(path, i);
            if (!p.is_array() || p.size() != 3)
                return Fail(at, std::string("must be [x, y, z], not ") + Shape(p));
            engine::Vector3 q;
            if (!Number(p[0], Index(at, 0), -c, c, q.x) ||
                !Number(p[1], Index(at, 1), -c, c, q.y) || !Number(p[2], Index(at, 2), -c, c, q.z))
                return false;
            if (i > 0) {
                const engine::Vector3 prev = layout.points.back();
                // Compared as the stored floats, so 1.0 and 1.00000001 in the file are the same
                // coordinate here. GroupPath::BuildPoints passes over such a repeat, while a
                // layout file is refused for it.
                if (q == prev) {
                    return Fail(at, "repeats " + Index(path, i - 1) +
                                        ": an edge of the section has no length");
                }
                // Measured straight from control point to control point: (0,0,0), (0,0,10),
                // (10,0,10) add up to 20.
                total += engine::Distance(prev, q);
            }
            layout.points.push_back(q);
        }
        if (total > LayoutLimits::kMaxSectionLength) {
            return Fail(path, "the section is " + Shown(total) + " units long; at most " +
                                  Shown(LayoutLimits::kMaxSectionLength));
        }
        return true;
    }

    // Calls Element for each entry, which calls back here for a group's children. An entry is
    // added only once it has been read in full, and an empty array is accepted.
    bool Elements(const json& v, const std::string& path, std::vector<ElementLayout>& out) {
        if (!v.is_array())
            return Fail(path, std::string("must be an array of elements, not ") + Article(v));
        out.reserve(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            ElementLayout e;
            if (!Element(v[i], Index(path, i), e))
                return false;
            out.push_back(std::move(e));
        }
        return true;
    }

    bool Element(const json& v, const std::string& path, ElementLayout& e) {
        if (!v.is_object())
            return Fail(path, std::string("must be an object, not ") + Article(v));
        // The kind is read first because it decides which other keys are known.
        const auto kind = v.find("kind");
        if (kind == v.end())
            return Fail(Join(path, "kind"), "missing (" + KindList() + ")");
        if (!kind->is_string())
            return Fail(Join(path, "kind"), std::string("must be a string, not ") + Article(*kind));
        const std::string& name = kind->get_ref<const std::string&>();
        // The match is exact, so "Cash" with a capital is not a kind.
        const KindEntry* entry = std::find_if(std::begin(kKinds), std::end(kKinds),
                                              [&](const KindEntry& k) { return k.name == name; });
        if (entry == std::end(kKinds))
            return Fail(Join(path, "kind"), "\"" + engine::Printable(name, kEchoBytes) +
                                                "\" is not a kind (" + KindList() + ")");
        e.kind = entry->kind;

        const bool group = e.kind == ElementKind::Group;
        const bool doors = e.kind == ElementKind::Doors;
        // This keeps goodSide to doors and children to groups, so the goodSide lookup below need
        // not ask for the kind again.
        if (!KnownKeys(v, path,
                       group ? std::initializer_list<std::string_view>{"kind", "position", "offset",
                                                                       "children"}
                       : doors
                           ? std::initializer_list<std::string_view>{"kind", "position", "offset",
                                                                     "goodSide"}
                           : std::initializer_list<std::string_view>{"kind", "position", "offset"}))
            return false;

        const auto position = v.find("position");
        if (position == v.end())
            return Fail(Join(path, "position"), "missing (the distance along the section)");
        const double p = LayoutLimits::kMaxPosition;
        if (!Number(*position, Join(path, "position"), -p, p, e.position))
            return false;
        if (const auto offset = v.find("offset"); offset != v.end()) {
            const double o = LayoutLimits::kMaxOffset;
            if (!Number(*offset, Join(path, "offset"), -o, o, e.offset))
                return false;
        }
        if (const auto side = v.find("goodSide"); side != v.end()) {
            // A value that is not a string equals neither side and ends in the same error.
            if (*side == "left")
                e.goodSide = DoorSide::Left;
            else if (*side == "right")
                e.goodSide = DoorSide::Right;
            else
                return Fail(Join(path, "goodSide"), "must be \"left\" or \"right\"");
        }
        if (group) {
            const auto children = v.find("children");
            if (children == v.end())
                return Fail(Join(path, "children"), "missing (a group holds an array of elements)");
            return Elements(*children, Join(path, "children"), e.children);
        }
        return true;
    }

    // Fields are checked in the order of this code, not of the file, so that order decides which
    // of several errors is reported. Only points is required.
    bool Layout(const json& root, RoadLayout& layout) {
        if (!root.is_object())
            return Fail(std::string(kTopLevel),
                        std::string("must be an object, not ") + Article(root));
        // The empty path makes Join name a key of the outermost object without a leading dot.
        if (!KnownKeys(root, "",
                       {"name", "points", "turnCurvePercent", "thickness", "speed", "elements"}))
            return false;
        if (const auto it = root.find("name"); it != root.end()) {
            if (!it->is_string())
                return Fail("name", std::string("must be a string, not ") + Article(*it));
            layout.name = it->get<std::string>();
        }
        const auto points = root.find("points");
        if (points == root.end())
            return Fail("points", "missing (a section needs at least 2 control points)");
        if (!Points(*points, layout))
            return false;
        if (const auto it = root.find("turnCurvePercent"); it != root.end()) {
            // A corner takes this share from the edges it joins, so an inner edge gives it up at
            // both ends. At 0.2 an edge of 10 keeps about 6 for its straight; at 0.5 the two
            // corners meet in the middle, and beyond that they would overlap.
            if (!Number(*it, "turnCurvePercent", 0.0, 0.5, layout.turnCurvePercent))
                return false;
        }
        if (const auto it = root.find("thickness"); it != root.end()) {
            if (!Number(*it, "thickness", 0.0, LayoutLimits::kMaxThickness, layout.thickness, true))
                return false;
        }
        if (const auto it = root.find("speed"); it != root.end()) {
            if (!Number(*it, "speed", 0.0, LayoutLimits::kMaxSpeed, layout.speed))
                return false;
        }
        if (const auto it = root.find("elements"); it != root.end())
            return Elements(*it, "elements", layout.elements);
        return true;
    }

  private:
    static const char* Article(const json& v) {
        switch (v.type()) {
            case json::value_t::string:
                return "a string";
            case json::value_t::boolean:
                return "true or false";
            case json::value_t::null:
                return "null";
            case json::value_t::array:
                return "an array";
            case json::value_t::object:
                return "an object";
            // The library has separate types for signed, unsigned and floating numbers; they share
            // this answer.
            default:
                return "a number";
        }
    }
    // Gives the size of an array, so that a point with two numbers is reported as "an array of 2".
    static std::string Shape(const json& v) {
        if (v.is_array())
            return "an array of " + std::to_string(v.size());
        return Article(v);
    }
    static std::string KindList() {
        std::string list = "one of";
        // The first entry is known by its address and gets a space in front, the others a comma.
        for (const KindEntry& k : kKinds)
            list += std::string(&k == kKinds ? " " : ", ") + "\"" + std::string(k.name) + "\"";
        return list;
    }

    std::string file_;
    // Refers to the caller's object, which has to outlive the reader; it is written only by Fail.
    LayoutError& error_;
};

}  // namespace

std::string LayoutError::Message() const {
    // Only the file name is escaped here; keys and values from the document were escaped as field
    // and reason were put together.
    return engine::Printable(file, 1024) + ": " + field + ": " + reason;
}

std::string_view KindName(ElementKind kind) {
    for (const KindEntry& k : kKinds) {
        if (k.kind == kind)
            return k.name;
    }
    // A kind without a row in the table still gets a printable answer.
    return "?";
}

std::optional<RoadLayout> ParseRoadLayout(std::string_view text, std::string_view file,
                                          LayoutError& error) {
    Locator locator;
    // Has to come before the parse below, which keeps just one value of a repeated key and so
    // hides the repeat.
    if (!json::sax_parse(text, &locator)) {
        error = {std::string(file), locator.Where(), locator.reason()};
        return std::nullopt;
    }
    // With false as the third argument, a failure gives a discarded value instead of an exception.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = {std::string(file), std::string(kTopLevel), "not valid JSON"};
        return std::nullopt;
    }
    // Filled locally, so a layout that fails halfway is dropped and the caller sees no part of it.
    // On success the error is left as it was.
    RoadLayout layout;
    Reader reader(file, error);
    if (!reader.Layout(root, layout))
        return std::nullopt;
    return layout;
}

std::optional<RoadLayout> LoadRoadLayout(const std::filesystem::path& file, LayoutError& error) {
    const std::string name = file.string();
    auto fail = [&](std::string reason) {
        // "(file)" fills the field's place for errors that concern the file as a whole.
        error = {name, "(file)", std::move(reason)};
        return std::nullopt;
    };
    // Passing an error code selects the overloads that report a failure through it instead of
    // throwing.
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status))
        return fail("cannot be read: no such file");
    // Turns away directories, devices and pipes, which have no fixed size to check and could block
    // the read.
    if (!std::filesystem::is_regular_file(status))
        return fail("cannot be read: not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec)
        return fail("cannot be read: " + ec.message());
    // Tested before opening, so a file over the limit is not loaded into memory.
    if (size > LayoutLimits::kMaxFileBytes)
        return fail("is " + std::to_string(size) + " bytes; a layout is at most " +
                    std::to_string(LayoutLimits::kMaxFileBytes));
    // Binary mode keeps the bytes as they are, without translating line ends.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return fail(std::string("cannot be read: ") + std::strerror(errno));
    std::ostringstream text;
    // An empty file leaves the text empty; the first pass then refuses it as invalid JSON at the
    // top level.
    text << in.rdbuf();
    if (in.bad())
        return fail("cannot be read: read error");
    return ParseRoadLayout(text.str(), name, error);
}

}  // namespace RoadCreator
