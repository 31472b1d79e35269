/*
 * Entity allocation goes to per-size kept blocks; the virtual destructor gives delete the object's
 * real size.
 */
#include "engine/scene/Entity.h"

#include "engine/scene/KeptStorage.h"

namespace engine {

void* Entity::operator new(std::size_t size) {
    return detail::TakeKept(size);
}

void Entity::operator delete(void* block, std::size_t size) noexcept {
    detail::GiveKept(block, size);
}

}  // namespace engine
