/*
 * Keeps one table of named invokers per class and finds the one to call from a component's runtime
 * type. Bind fills the tables, adding a class's table at its first binding; Find walks them in
 * that order. The shared list has no lock, so binding and lookup must not overlap on different
 * threads.
 */
#include "engine/anim/MethodTable.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {

int ArgumentAsInt(const MethodArgument& argument) {
    if (const int* i = std::get_if<int>(&argument)) return *i;
    // The cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (const float* f = std::get_if<float>(&argument)) return static_cast<int>(*f);
    return 0;
}

float ArgumentAsFloat(const MethodArgument& argument) {
    if (const float* f = std::get_if<float>(&argument)) return *f;
    if (const int* i = std::get_if<int>(&argument)) return static_cast<float>(*i);
    return 0.0f;
}

std::string ArgumentAsString(const MethodArgument& argument) {
    if (const std::string* s = std::get_if<std::string>(&argument)) return *s;
    return {};
}

namespace method_registry {
namespace {

struct ClassTable {
    std::type_index type;
    bool (*accepts)(const Component&);
    std::map<std::string, MethodInvoker, std::less<>> methods;
};

// Built on first use, so that bindings made by other files' static initializers find it ready.
std::vector<std::unique_ptr<ClassTable>>& Tables() {
    static std::vector<std::unique_ptr<ClassTable>> tables;
    return tables;
}

}  // namespace

void Bind(std::type_index type, bool (*accepts)(const Component&), std::string name, MethodInvoker invoker) {
    auto& tables = Tables();
    for (auto& table : tables)
        if (table->type == type) {
            table->methods[std::move(name)] = std::move(invoker);
            return;
        }
    auto table = std::make_unique<ClassTable>(ClassTable{type, accepts, {}});
    table->methods.emplace(std::move(name), std::move(invoker));
    tables.push_back(std::move(table));
}

// An exact type match returns at once. A match through accepts is only remembered while the walk
// goes on, because the component's own class may have been bound later than its base. The returned
// pointer stays valid as further methods are bound, since map nodes do not move.
const MethodInvoker* Find(const Component& component, std::string_view name) {
    const std::type_index exact(typeid(component));
    const MethodInvoker* inherited = nullptr;
    for (auto& table : Tables()) {
        auto it = table->methods.find(name);
        if (it == table->methods.end()) continue;
        if (table->type == exact) return &it->second;
        if (!inherited && table->accepts(component)) inherited = &it->second;
    }
    return inherited;
}

}  // namespace method_registry
}  // namespace engine
