#include "game/foundation/NotificationCenter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

#include "engine/core/Log.h"

namespace rampion {
namespace {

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
// Hashing a type_index hashes the mangled class name, which costs more than delivering a message to
// a few listeners; comparing one pointer does not. A hit is exact (same type_info object, same class);
// a miss falls back to the table. Lists are never removed and map nodes do not move, so a cached
// list stays valid for the life of the process. Misses of classes without a list are not cached, so
// a later first subscription needs no invalidation.
struct CacheSlot {
    const std::type_info* classInfo = nullptr;
    ListenerList* list = nullptr;
};
constexpr std::size_t kCacheSlots = 128;

struct Table {
    std::unordered_map<std::type_index, ListenerList> lists;
    std::array<CacheSlot, kCacheSlots> cache{};
};

// Created on first use and deliberately never destroyed, so that components released during static
// destruction can still unsubscribe.
Table& TheTable() {
    static Table* const table = new Table();
    return *table;
}

std::size_t SlotOf(const std::type_info* classInfo) {
    const auto address = reinterpret_cast<std::uintptr_t>(classInfo);
    return ((address >> 3) ^ (address >> 11)) & (kCacheSlots - 1);
}

ListenerList* FindList(const std::type_info& classInfo) {
    Table& table = TheTable();
    CacheSlot& slot = table.cache[SlotOf(&classInfo)];
    if (slot.classInfo == &classInfo) return slot.list;
    const auto found = table.lists.find(std::type_index(classInfo));
    if (found == table.lists.end()) return nullptr;
    slot = CacheSlot{&classInfo, &found->second};
    return slot.list;
}

std::string ClassName(std::type_index classifier) {
    std::string name = classifier.name();
#if defined(__GNUG__)
    int status = 0;
    char* readable = abi::__cxa_demangle(classifier.name(), nullptr, nullptr, &status);
    if (status == 0 && readable != nullptr) name = readable;
    std::free(readable);
#endif
    return name;
}

[[noreturn, gnu::cold]] void RefuseChange(ListenerList& list, const char* operation) {
    list.modifiedWhileDelivering = true;
    const std::string text = std::string("NotificationCenter: cannot ") + operation + " " +
                             ClassName(list.classifier) + " while it is being delivered";
    engine::log::Error(text);
    throw ListenerListModifiedError(text);
}

[[noreturn, gnu::cold]] void FailDelivery(const ListenerList& list) {
    throw ListenerListModifiedError("NotificationCenter: the listeners of " +
                                    ClassName(list.classifier) +
                                    " were changed while it was being delivered");
}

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

}  // namespace

void NotificationCenter::Subscribe(const NotificationListener& receiver, std::type_index classifier) {
    if (receiver.MessageClass() != nullptr && std::type_index(*receiver.MessageClass()) != classifier) {
        const std::string text = "NotificationCenter: a handler of " +
                                 ClassName(*receiver.MessageClass()) + " cannot listen to " +
                                 ClassName(classifier);
        engine::log::Error(text);
        throw std::invalid_argument(text);
    }
    ListenerList& list = TheTable().lists.try_emplace(classifier, classifier).first->second;
    if (list.deliveringDepth > 0) RefuseChange(list, "subscribe to");
    list.entries.push_back(receiver);
}

void NotificationCenter::Unsubscribe(const NotificationListener& receiver,
                                     std::type_index classifier) {
    auto& lists = TheTable().lists;
    const auto found = lists.find(classifier);
    if (found == lists.end()) return;
    ListenerList& list = found->second;
    // Refused whether or not the receiver is in the list: the rule does not depend on the contents.
    if (list.deliveringDepth > 0) RefuseChange(list, "unsubscribe from");
    const auto entry = std::find(list.entries.begin(), list.entries.end(), receiver);
    if (entry != list.entries.end()) list.entries.erase(entry);
}

void NotificationCenter::Publish(const Notification& message) {
    ListenerList* const list = FindList(typeid(message));
    if (list == nullptr || list->entries.empty()) return;

    Delivery delivery(*list);
    // The vector cannot change while deliveringDepth > 0, so plain pointers are safe here.
    const NotificationListener* entry = list->entries.data();
    const NotificationListener* const end = entry + list->entries.size();
    for (; entry != end; ++entry) {
        (*entry)(message);
        if (list->modifiedWhileDelivering) [[unlikely]] FailDelivery(*list);
    }
}

std::size_t NotificationCenter::ListenerCount(std::type_index classifier) {
    const auto& lists = TheTable().lists;
    const auto found = lists.find(classifier);
    return found == lists.end() ? 0 : found->second.entries.size();
}

}  // namespace rampion
