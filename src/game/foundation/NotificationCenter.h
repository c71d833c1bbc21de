#pragma once
// The game's process-wide publish/subscribe bus.
//
// A publisher builds one message and hands it to Publish; every listener subscribed to the message's
// exact run-time class is called at once, on the publishing thread, in subscription order. A message
// of a class derived from a subscribed class does not reach the base class's listeners. There is no
// queue and no instance state: the table lives from first use to the end of the process, across scene
// loads. The bus belongs to the main thread and takes no locks; in Debug and sanitizer builds,
// Publish, Subscribe and Unsubscribe log an error when called on another thread (other threads post
// their work to the engine's main-thread queue instead).
//
// Components subscribe when they are created and unsubscribe the same (handler, class) pairs when they
// are destroyed:
//
//     NotificationCenter::Subscribe<&GameController::OnFindMatch>(this);   // OnFindMatch(const FindMatchEvent&)
//     NotificationCenter::Unsubscribe<&GameController::OnFindMatch>(this);
//
// or, with an untyped handler OnFindMatch(const Notification&):
//
//     NotificationCenter::Subscribe(NotificationListener::Of<&GameController::OnFindMatch>(this),
//                                   typeid(FindMatchEvent));
//
// Errors:
// - An exception thrown by a listener stops the delivery (later listeners are not called) and reaches
//   the publisher.
// - Subscribing to or unsubscribing from a class while a message of that same class is being delivered
//   would invalidate the walk. The call throws ListenerListModifiedError and leaves the list alone; the
//   delivery stops and the publisher receives a ListenerListModifiedError even if the listener caught
//   the first one. Unsubscribing a listener that is not in the list changes nothing and is allowed
//   at any time. Subscriptions of other classes may change during a delivery, and a listener may
//   publish any message, its own class included (delivered depth first).
// - Subscribing a typed handler for a class other than its own throws std::invalid_argument.
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/MainThread.h"
#include "game/foundation/Notification.h"
#include "game/foundation/NotificationListener.h"

namespace rampion {

// The list of a message class was touched while a message of that class was being delivered.
class ListenerListModifiedError : public std::logic_error {
public:
    explicit ListenerListModifiedError(const std::string& what) : std::logic_error(what) {}
};

class NotificationCenter {
public:
    NotificationCenter() = delete;

    // Appends `receiver` to the list of `classifier` (creating the list on first use). Duplicates are
    // kept: a listener subscribed twice is called twice per message.
    static void Subscribe(const NotificationListener& receiver, std::type_index classifier);
    // Removes the first entry equal to `receiver` from the list of `classifier`, if there is one;
    // does nothing otherwise, also while that class is being delivered.
    static void Unsubscribe(const NotificationListener& receiver, std::type_index classifier);
    // Calls every listener of the exact class of `message`, in subscription order. Allocates nothing.
    // (Inline below: it runs many times per frame, and the call would cost as much as the lookup.)
    static void Publish(const Notification& message);

    // How many entries the list of `classifier` holds (0 when there is none); for checks and tests.
    static std::size_t ListenerCount(std::type_index classifier);

    template <class Message>
    static void Subscribe(const NotificationListener& receiver) {
        Subscribe(receiver, typeid(Message));
    }
    template <class Message>
    static void Unsubscribe(const NotificationListener& receiver) {
        Unsubscribe(receiver, typeid(Message));
    }
    template <class Message>
    static std::size_t ListenerCount() {
        return ListenerCount(typeid(Message));
    }

    // A typed handler of `target`, for the message class the handler takes.
    template <auto Method, class Target>
    static void Subscribe(Target* target) {
        Subscribe(NotificationListener::Of<Method>(target), typeid(TypedMessage<Method>));
    }
    template <auto Method, class Target>
    static void Unsubscribe(Target* target) {
        Unsubscribe(NotificationListener::Of<Method>(target), typeid(TypedMessage<Method>));
    }

private:
    template <auto Method>
    struct TypedMessageOf {
        using Message = typename NotificationListener::HandlerTraits<Method>::Message;
        static_assert(!std::is_same_v<Message, Notification>,
                      "an untyped handler needs the message class: Subscribe(listener, typeid(Class))");
        using Type = Message;
    };
    template <auto Method>
    using TypedMessage = typename TypedMessageOf<Method>::Type;
};

// The publish path. Only Publish uses what follows; everything else lives in NotificationCenter.cpp.
namespace notification_detail {

struct ListenerList {
    explicit ListenerList(std::type_index c) : classifier(c) {}

    std::vector<NotificationListener> entries;
    std::type_index classifier;
    // Publishes of this class currently on the stack (nested publishes of the same class count).
    uint32_t deliveringDepth = 0;
    // Someone tried to change the list during the current delivery; the delivery must fail.
    bool modifiedWhileDelivering = false;
};

// A small direct-mapped cache in front of the table, keyed by the address of the class's type_info.
// Hashing a type_index hashes the mangled class name, which costs several times more than delivering
// a message to a few listeners; comparing one pointer does not. A hit is exact (same type_info
// object, same class); a miss goes to the table and fills the slot. Lists are never removed and the
// table's nodes do not move, so a cached list stays valid for the life of the process. A class
// without a list is cached too (with no list), so that publishing what nobody listens to stays
// cheap; creating a list therefore empties the cache, which happens once per class. The cache is
// constant-initialized: the publish path needs no first-use check.
struct CacheSlot {
    const std::type_info* classInfo = nullptr;
    ListenerList* list = nullptr;
};
inline constexpr std::size_t kCacheSlots = 128;
extern std::array<CacheSlot, kCacheSlots> publishCache;

inline CacheSlot& SlotOf(const std::type_info& classInfo) {
    const auto address = reinterpret_cast<std::uintptr_t>(&classInfo);
    return publishCache[((address >> 3) ^ (address >> 11)) & (kCacheSlots - 1)];
}

// The table look-up on a cache miss; fills `slot`.
ListenerList* FindList(const std::type_info& classInfo, CacheSlot& slot);
[[noreturn]] void FailDelivery(const ListenerList& list);

// Marks a list as being delivered for the duration of one publish, also when a listener throws.
class Delivery {
public:
    explicit Delivery(ListenerList& list) : list_(list) { ++list_.deliveringDepth; }
    ~Delivery() {
        if (--list_.deliveringDepth == 0) list_.modifiedWhileDelivering = false;
    }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

private:
    ListenerList& list_;
};

}  // namespace notification_detail

inline void NotificationCenter::Publish(const Notification& message) {
    using namespace notification_detail;
    engine::AssertMainThread("Publish");  // nothing in release builds
    const std::type_info& classInfo = typeid(message);
    CacheSlot& slot = SlotOf(classInfo);
    ListenerList* const list = slot.classInfo == &classInfo ? slot.list : FindList(classInfo, slot);
    if (list == nullptr || list->entries.empty()) return;

    const Delivery delivery(*list);
    // The vector cannot change while deliveringDepth > 0, so plain pointers are safe here.
    const NotificationListener* entry = list->entries.data();
    const NotificationListener* const end = entry + list->entries.size();
    for (; entry != end; ++entry) {
        (*entry)(message);
        if (list->modifiedWhileDelivering) [[unlikely]] FailDelivery(*list);
    }
}

}  // namespace rampion
