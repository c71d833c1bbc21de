#pragma once
// The game's process-wide publish/subscribe bus.
//
// A publisher builds one message and hands it to Publish; every listener subscribed to the message's
// exact run-time class is called at once, on the publishing thread, in subscription order. A message
// of a class derived from a subscribed class does not reach the base class's listeners. There is no
// queue and no instance state: the table lives from first use to the end of the process, across scene
// loads. The bus belongs to the main thread and takes no locks.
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
//   the first one. Subscriptions of other classes may change during a delivery, and a listener may
//   publish any message, its own class included (delivered depth first).
// - Subscribing a typed handler for a class other than its own throws std::invalid_argument.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>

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
    // Removes the first entry equal to `receiver` from the list of `classifier`, if there is one.
    static void Unsubscribe(const NotificationListener& receiver, std::type_index classifier);
    // Calls every listener of the exact class of `message`, in subscription order. Allocates nothing.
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

}  // namespace rampion
