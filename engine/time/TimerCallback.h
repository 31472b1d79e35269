#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// What a timer runs. A routine usually captures a Ref or two and `this`, which is more than
// std::function keeps inline, so every timed routine cost a heap allocation; this keeps up to
// kInline bytes in place (`this` and two Refs fit) and only larger callables go to the heap.
// Move-only, like the timer.
class TimerCallback {
  public:
    static constexpr size_t kInline = 56;

    TimerCallback() = default;
    TimerCallback(std::nullptr_t) {}
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, TimerCallback> &&
                                       std::is_invocable_r_v<void, D&>>>
    TimerCallback(F&& f) {
        if constexpr (std::is_same_v<D, std::function<void()>>) {
            if (!f)
                return;
        }
        if constexpr (sizeof(D) <= kInline && alignof(D) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<D>) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
            ops_ = &InlineOps<D>::table;
        } else {
            *reinterpret_cast<D**>(storage_) = new D(std::forward<F>(f));
            ops_ = &HeapOps<D>::table;
        }
    }
    TimerCallback(TimerCallback&& other) noexcept { Take(other); }
    TimerCallback& operator=(TimerCallback&& other) noexcept {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }
    TimerCallback& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    TimerCallback(const TimerCallback&) = delete;
    TimerCallback& operator=(const TimerCallback&) = delete;
    ~TimerCallback() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    void operator()() { ops_->call(storage_); }

  private:
    struct Ops {
        void (*call)(void*);
        // Moves the callable from the first storage into the second and ends the first.
        void (*move)(void*, void*);
        void (*destroy)(void*);
    };
    template <class D>
    struct InlineOps {
        static void Call(void* s) { (*static_cast<D*>(s))(); }
        static void Move(void* from, void* to) {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        }
        static void Destroy(void* s) { static_cast<D*>(s)->~D(); }
        static constexpr Ops table{&Call, &Move, &Destroy};
    };
    template <class D>
    struct HeapOps {
        static void Call(void* s) { (**static_cast<D**>(s))(); }
        static void Move(void* from, void* to) { *static_cast<D**>(to) = *static_cast<D**>(from); }
        static void Destroy(void* s) { delete *static_cast<D**>(s); }
        static constexpr Ops table{&Call, &Move, &Destroy};
    };

    void Take(TimerCallback& other) {
        if (other.ops_ == nullptr)
            return;
        other.ops_->move(other.storage_, storage_);
        ops_ = other.ops_;
        other.ops_ = nullptr;
    }
    void Reset() {
        if (ops_ != nullptr) {
            const Ops* ops = ops_;
            ops_ = nullptr;
            ops->destroy(storage_);
        }
    }

    alignas(std::max_align_t) unsigned char storage_[kInline];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
