#pragma once
// Component methods callable by name. Data such as an animation event names the method it calls
// ("DisableOnAnimationFinished", "PlayAudio" with an argument), and whoever made the data cannot
// hold a pointer to a component that will only exist once a template is copied. So each
// component class lists its callable methods once, in its own .cpp, and callers look them up on
// whichever component they hold:
//
//   // AnimationEventReceiver.cpp
//   const bool kAnimationEventReceiverMethods = engine::MethodTable<AnimationEventReceiver>::Bind({
//       {"DisableOnAnimationFinished", &AnimationEventReceiver::DisableOnAnimationFinished},
//       {"PlayAudio", &AnimationEventReceiver::PlayAudio},  // void PlayAudio(int)
//   });
//
// A namespace-scope initializer in the class's own .cpp runs because that file is linked whenever
// the class is used (its virtual functions live there). Methods bound on a base class are found on
// derived components too; a binding on the derived class wins over one of the same name on a base.
// Tables are filled at start-up and read on the main thread.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <variant>

#include "engine/scene/Component.h"

namespace engine {

// The one argument a named call may carry.
using MethodArgument = std::variant<std::monostate, int, float, std::string>;

// What a bound method receives for its parameter: the argument converted to the parameter's kind
// where that makes sense (an int or a float for a number), otherwise zero or empty.
int ArgumentAsInt(const MethodArgument& argument);
float ArgumentAsFloat(const MethodArgument& argument);
std::string ArgumentAsString(const MethodArgument& argument);

using MethodInvoker = std::function<void(Component&, const MethodArgument&)>;

namespace method_registry {
// Adds `name` to the table of the class `type`; a second binding of the same name replaces it.
void Bind(std::type_index type, bool (*accepts)(const Component&), std::string name, MethodInvoker invoker);
// The method `name` bound on the component's own class, otherwise on one of its base classes
// (the first bound); null when none binds it.
const MethodInvoker* Find(const Component& component, std::string_view name);
}  // namespace method_registry

template <typename T>
class MethodTable {
public:
    // One bindable method: a member function of T taking nothing, an int, a bool (from a whole
    // number: 0 is false), a float or a string; or any call given the argument as it stands.
    struct Entry {
        Entry(std::string name, void (T::*method)())
            : name(std::move(name)), invoker([method](Component& c, const MethodArgument&) { (Self(c).*method)(); }) {}
        Entry(std::string name, void (T::*method)(int))
            : name(std::move(name)),
              invoker([method](Component& c, const MethodArgument& a) { (Self(c).*method)(ArgumentAsInt(a)); }) {}
        Entry(std::string name, void (T::*method)(bool))
            : name(std::move(name)), invoker([method](Component& c, const MethodArgument& a) {
                  (Self(c).*method)(ArgumentAsInt(a) != 0);
              }) {}
        Entry(std::string name, void (T::*method)(float))
            : name(std::move(name)),
              invoker([method](Component& c, const MethodArgument& a) { (Self(c).*method)(ArgumentAsFloat(a)); }) {}
        Entry(std::string name, void (T::*method)(const std::string&))
            : name(std::move(name)), invoker([method](Component& c, const MethodArgument& a) {
                  (Self(c).*method)(ArgumentAsString(a));
              }) {}
        Entry(std::string name, void (T::*method)(std::string))
            : name(std::move(name)), invoker([method](Component& c, const MethodArgument& a) {
                  (Self(c).*method)(ArgumentAsString(a));
              }) {}
        Entry(std::string name, std::function<void(T&, const MethodArgument&)> call)
            : name(std::move(name)),
              invoker([call = std::move(call)](Component& c, const MethodArgument& a) { call(Self(c), a); }) {}

        std::string name;
        MethodInvoker invoker;
    };

    // Always true, so that a namespace-scope constant can hold the result.
    static bool Bind(std::initializer_list<Entry> entries) {
        for (const Entry& entry : entries) method_registry::Bind(typeid(T), &Accepts, entry.name, entry.invoker);
        return true;
    }
    template <typename Method>
    static bool Bind(std::string name, Method method) {
        return Bind({Entry(std::move(name), method)});
    }

private:
    static T& Self(Component& component) { return dynamic_cast<T&>(component); }
    static bool Accepts(const Component& component) { return dynamic_cast<const T*>(&component) != nullptr; }
};

}  // namespace engine
