#pragma once

#include <functional>
#include <string>
#include <utility>

namespace engine {

class Scene;
class SceneObject;

// A named recipe for an object tree. Copying a template runs its builder in a scene; the
// copy keeps the placement the builder gave it unless the caller places it elsewhere.
class Template {
  public:
    using Builder = std::function<SceneObject&(Scene&)>;

    Template() = default;
    Template(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}

    const std::string& name() const { return name_; }
    bool valid() const { return static_cast<bool>(build_); }

  private:
    friend class Scene;
    std::string name_;
    Builder build_;
};

}  // namespace engine
