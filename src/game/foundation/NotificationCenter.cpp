/*
 * Keeps the table from message class to listener list, along with the slower half of publishing:
 * the lookup after a cache miss and the error for a list touched mid-delivery. Subscribe and
 * Unsubscribe edit the lists, while Publish reaches them through publishCache, whose slots point
 * straight into the table. Both sides share each list's deliveringDepth and
 * modifiedWhileDelivering, which is how a refused change also ends the delivery around it.
 */
#include "game/foundation/NotificationCenter.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace rampion {

namespace notification_detail {

constinit std::array<CacheSlot, kCacheSlots> publishCache{};

namespace {

using Table = std::unordered_map<std::type_index, ListenerList>;

// Created on first use and deliberately never destroyed, so that components released during static
// destruction can still unsubscribe.
Table& TheTable() {
    static Table* const table = new Table();
    return *table;
}

std::string ClassName(std::type_index classifier) { return engine::Demangle(classifier.name()); }

// The flag outlasts the exception: a listener may catch the throw, yet Publish tests the flag once
// that listener returns and calls FailDelivery.
[[noreturn, gnu::cold, gnu::noinline]] void RefuseChange(ListenerList& list, const char* operation) {
    list.modifiedWhileDelivering = true;
    const std::string text = std::string("NotificationCenter: cannot ") + operation + " " +
                             ClassName(list.classifier) + " while it is being delivered";
    engine::log::Error(text);
    throw ListenerListModifiedError(text);
}

}  // namespace

ListenerList* FindList(const std::type_info& classInfo, CacheSlot& slot) {
    Table& table = TheTable();
    const auto found = table.find(std::type_index(classInfo));
    // Two classes that share a slot evict each other; the loser just takes the table lookup again
    // on its next publish.
    slot = CacheSlot{&classInfo, found == table.end() ? nullptr : &found->second};
    return slot.list;
}

void FailDelivery(const ListenerList& list) {
    throw ListenerListModifiedError("NotificationCenter: the listeners of " +
                                    ClassName(list.classifier) +
                                    " were changed while it was being delivered");
}

}  // namespace notification_detail

using namespace notification_detail;

void NotificationCenter::Subscribe(const NotificationListener& receiver, std::type_index classifier) {
    engine::AssertMainThread("Subscribe");
    // A receiver whose MessageClass is null skips this check and is accepted for whatever class
    // the caller names.
    if (receiver.MessageClass() != nullptr && std::type_index(*receiver.MessageClass()) != classifier) {
        const std::string text = "NotificationCenter: a handler of " +
                                 ClassName(*receiver.MessageClass()) + " cannot listen to " +
                                 ClassName(classifier);
        engine::log::Error(text);
        throw std::invalid_argument(text);
    }
    // The first argument is the key, the second constructs the ListenerList in place; an existing
    // list is kept as it is.
    const auto [entry, created] = TheTable().try_emplace(classifier, classifier);
    // Classes without a list may be cached as such; this one has a list now.
    if (created) publishCache.fill(CacheSlot{});
    ListenerList& list = entry->second;
    // Must come before push_back, which may reallocate the entries Publish is walking by raw
    // pointer.
    if (list.deliveringDepth > 0) RefuseChange(list, "subscribe to");
    list.entries.push_back(receiver);
}

void NotificationCenter::Unsubscribe(const NotificationListener& receiver,
                                     std::type_index classifier) {
    engine::AssertMainThread("Unsubscribe");
    Table& table = TheTable();
    const auto found = table.find(classifier);
    if (found == table.end()) return;
    ListenerList& list = found->second;
    const auto entry = std::find(list.entries.begin(), list.entries.end(), receiver);
    // A listener that is not in the list leaves it untouched, so even a delivery in progress is
    // safe: nothing to do, nothing to refuse.
    if (entry == list.entries.end()) return;
    if (list.deliveringDepth > 0) RefuseChange(list, "unsubscribe from");
    // Erasing keeps the remaining listeners in order; a receiver subscribed twice still has one
    // entry afterwards.
    list.entries.erase(entry);
}

std::size_t NotificationCenter::ListenerCount(std::type_index classifier) {
    const Table& table = TheTable();
    const auto found = table.find(classifier);
    return found == table.end() ? 0 : found->second.entries.size();
}

}  // namespace rampion
