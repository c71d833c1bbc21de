#pragma once
// A listener of the event bus: one target object and one of its methods.
//
//     NotificationListener::Of<&GameController::OnFindMatch>(this)
//
// The method returns void and takes either the untyped message (const Notification&) or the
// message class it handles (const FindMatchEvent&); in the second case the listener remembers that
// class and the bus refuses to subscribe it to any other, so the cast it does on delivery is always
// to the message's real class.
//
// Two listeners are equal when they have the same target and the same method. A listener built
// afresh for the same pair compares equal to the one built earlier, which is how a component
// unsubscribes: it builds the listener again.
#include <type_traits>
#include <typeinfo>

#include "game/foundation/Notification.h"

namespace rampion {

namespace notification_detail {

template <class Method>
struct HandlerTraits {
    static constexpr bool kIsHandler = false;
};
template <class C, class M>
struct HandlerTraits<void (C::*)(const M&)> {
    static constexpr bool kIsHandler = true;
    using Target = C;
    using Message = M;
};
template <class C, class M>
struct HandlerTraits<void (C::*)(const M&) noexcept> : HandlerTraits<void (C::*)(const M&)> {};
template <class C, class M>
struct HandlerTraits<void (C::*)(const M&) const> {
    static constexpr bool kIsHandler = true;
    using Target = const C;
    using Message = M;
};
template <class C, class M>
struct HandlerTraits<void (C::*)(const M&) const noexcept>
    : HandlerTraits<void (C::*)(const M&) const> {};

}  // namespace notification_detail

class NotificationListener {
public:
    using Invoker = void (*)(void* target, const Notification& message);

    template <auto Method>
    using HandlerTraits = notification_detail::HandlerTraits<decltype(Method)>;

    // The listener for `target`'s member function `Method`.
    template <auto Method, class Target>
    static NotificationListener Of(Target* target) {
        using Traits = HandlerTraits<Method>;
        static_assert(Traits::kIsHandler,
                      "a handler is a member function void (const Message&), const or not");
        using Message = typename Traits::Message;
        static_assert(std::is_base_of_v<Notification, Message>,
                      "a handler takes a Notification or a class derived from it");
        static_assert(std::is_convertible_v<Target*, typename Traits::Target*>,
                      "the target must be an object of the handler's class");
        // The target is stored as a pointer to the handler's class, so that a derived pointer and
        // a pointer to that class name the same target.
        typename Traits::Target* self = target;
        const std::type_info* messageClass = nullptr;
        if constexpr (!std::is_same_v<Message, Notification>) messageClass = &typeid(Message);
        return NotificationListener(const_cast<std::remove_const_t<typename Traits::Target>*>(self),
                                    &Invoke<Method>, messageClass);
    }

    void operator()(const Notification& message) const { invoke_(target_, message); }

    const void* Target() const { return target_; }
    // The class a typed handler accepts, or nullptr for a handler of untyped messages.
    const std::type_info* MessageClass() const { return messageClass_; }

    // Same target and same method. (The trampoline is one function per method, so its address
    // names the method; the message class follows from the method.)
    friend bool operator==(const NotificationListener& a, const NotificationListener& b) {
        return a.target_ == b.target_ && a.invoke_ == b.invoke_;
    }

private:
    NotificationListener(void* target, Invoker invoke, const std::type_info* messageClass)
        : target_(target), invoke_(invoke), messageClass_(messageClass) {}

    template <auto Method>
    static void Invoke(void* target, const Notification& message) {
        using Traits = HandlerTraits<Method>;
        using Message = typename Traits::Message;
        auto* self = static_cast<typename Traits::Target*>(target);
        if constexpr (std::is_same_v<Message, Notification>) {
            (self->*Method)(message);
        } else {
            // The bus delivers only messages whose exact class is the one this handler was
            // subscribed for, and it subscribes typed handlers only for their own class.
            (self->*Method)(static_cast<const Message&>(message));
        }
    }

    void* target_;
    Invoker invoke_;
    const std::type_info* messageClass_;
};

}  // namespace rampion
