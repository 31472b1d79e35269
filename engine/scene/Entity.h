#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace engine {

class Scene;

// Generation-checked index into a scene's table. Index 0 is never handed out, so a
// value-initialised id is the null id.
struct HandleId {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool null() const { return index == 0; }
    uint64_t packed() const { return (uint64_t{index} << 32) | generation; }
    friend bool operator==(HandleId, HandleId) = default;
};

// What objects and components share: a place in the scene's table and the destroyed mark
// that silences them the moment Destroy is called.
class Entity {
  public:
    Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity() = default;

    // Storage comes from the kept blocks of KeptStorage.h: objects and components come and go
    // by the thousand at every scene load.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    // Over-aligned types keep the heap's aligned forms.
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(block, size, align);
    }

    Scene& scene() const { return *scene_; }
    HandleId handle() const { return id_; }
    // The number of the scene load this was made in; see Scene::number().
    uint32_t sceneNumber() const { return sceneNumber_; }
    bool destroyed() const { return destroyed_; }

  private:
    friend class Scene;
    Scene* scene_ = nullptr;
    HandleId id_;
    uint32_t sceneNumber_ = 0;
    bool destroyed_ = false;
    // Some StaticRef names this: its destruction must let go of it.
    bool heldStatic_ = false;
};

}  // namespace engine
