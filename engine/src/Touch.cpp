// Touch listeners are carved from blocks of their own, so that a touch walk over many of them reads lines
// lying close together instead of spread between the nodes made beside them (at 10,000 listeners made one
// a node, the walk spent a third of its time reaching them).
#include "engine/Touch.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false; // the address checker sees each listener's own allocation
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Fixed-size slots, a cache line aligned, taken from and given back to one free list. The blocks stay for
// the process's life; a freed listener's slot goes to the next listener made.
template <size_t Size, size_t Align> class Slots {
public:
    static void* take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!free_) grow();
        Free* f = free_;
        free_ = f->next;
        return f;
    }
    static void give(void* p) {
        std::lock_guard<std::mutex> lock(mutex_);
        free_ = new (p) Free{free_};
    }

private:
    struct Free {
        Free* next;
    };
    static constexpr size_t kAlign = Align > 64 ? Align : 64;
    static constexpr size_t kStride = (Size + kAlign - 1) / kAlign * kAlign;
    static constexpr size_t kPerBlock = 64;
    static_assert(kStride >= sizeof(Free));

    static void grow() {
        char* block = static_cast<char*>(::operator new(kStride* kPerBlock, std::align_val_t(kAlign)));
        blocks_.push_back(block);
        // Handed out in address order.
        for (size_t i = kPerBlock; i-- > 0;) free_ = new (block + i * kStride) Free{free_};
    }

    static inline std::mutex mutex_;
    static inline Free* free_ = nullptr;
    static inline std::vector<char*> blocks_;
};

template <class T> struct SlotAllocator {
    using value_type = T;
    SlotAllocator() = default;
    template <class U> SlotAllocator(const SlotAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
        return static_cast<T*>(Slots<sizeof(T), alignof(T)>::take());
    }
    void deallocate(T* p, size_t n) {
        if (n != 1) return ::operator delete(p, std::align_val_t(alignof(T)));
        Slots<sizeof(T), alignof(T)>::give(p);
    }
    template <class U> bool operator==(const SlotAllocator<U>&) const { return true; }
};

} // namespace

std::shared_ptr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
    if constexpr (kPooled)
        return std::allocate_shared<EventListenerTouchOneByOne>(SlotAllocator<EventListenerTouchOneByOne>());
    return std::make_shared<EventListenerTouchOneByOne>();
}

} // namespace engine
