/*
 * Pins down how the notification bus delivers messages, and what happens when handlers publish,
 * throw or change the lists during a delivery. The bus is used through static functions, so its
 * lists outlive a test; the fixture therefore records the subscriptions made through it, removes
 * them afterwards and checks that the lists of the plain test classes are empty. Most handlers
 * append a word to the fixture's log, and comparing the log with an expected sequence shows both
 * who was called and in which order. Lambdas wrapped in a target object supply behaviour special
 * to one test, while a second kind of target offers several methods on one object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "game/foundation/NotificationCenter.h"

using namespace rampion;

namespace {

struct Ping final : Notification {
    // The default lets a test write Ping() where the value does not matter.
    explicit Ping(int v = 0) : value(v) {}
    int value;
};
struct Pong final : Notification {};
struct Never final : Notification {};
// Not final, so that a message class with a subclass exists to test exact matching.
struct Base : Notification {};
struct Derived final : Base {};

using Log = std::vector<std::string>;

// A target whose one handler runs whatever the test gives it.
class Hook {
public:
    explicit Hook(std::function<void(const Notification&)> action) : action_(std::move(action)) {}
    // Takes the base class, so one Hook can listen to any message class; an action that needs the
    // fields casts the message itself.
    void Run(const Notification& message) { action_(message); }
    // Builds a new listener on each call. It can still be used to unsubscribe, because listeners
    // are equal when target and method are equal. The target is this object's address, so a Hook
    // must stay in place while it is subscribed.
    NotificationListener Listener() { return NotificationListener::Of<&Hook::Run>(this); }

private:
    std::function<void(const Notification&)> action_;
};

// A target with several handlers, to tell methods apart.
class Recorder {
public:
    Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void OnFirst(const Notification&) { log_.push_back(name_ + ".first"); }
    void OnSecond(const Notification&) { log_.push_back(name_ + ".second"); }
    void OnPing(const Ping& ping) {
        log_.push_back(name_ + ".ping " + std::to_string(ping.value));
        // Keeps only the address, to show that the message was not copied. It dangles once the
        // published message is gone, so compare it while that message still lives.
        lastPing = &ping;
    }
    // A const handler, which can also be subscribed through a pointer to a const Recorder.
    void OnPingConst(const Ping&) const { log_.push_back(name_ + ".const"); }

    const Ping* lastPing = nullptr;

private:
    std::string name_;
    // A reference, so that several recorders write into one log and their order relative to each
    // other can be seen.
    Log& log_;
};

struct Unrelated {
    // Gives this base a size. An empty base could share the address of the one after it, and the
    // two pointers would then no longer differ.
    int padding = 0;
};
// The handler's class is the second base, so its address differs from the object's.
struct MultiRecorder : Unrelated, Recorder {
    using Recorder::Recorder;
};

// The classes whose lists must be empty after each test. A message class missing here is not
// checked for leftovers, as is the case for the numbered ones further down.
const std::vector<std::type_index> kTestClasses = {typeid(Ping), typeid(Pong), typeid(Never),
                                                   typeid(Base), typeid(Derived)};

// Undoes every subscription a test made through it, so a failing test leaves the bus clean.
class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { engine::log::SetConsoleEnabled(false); }
    void TearDown() override {
        // The test may have removed some of these entries already; that is fine, since
        // unsubscribing an absent listener does nothing. A listener subscribed twice is recorded
        // twice and so removed twice. The targets were locals of the test body and are gone by
        // now, so their addresses may be compared but nothing may be published from here.
        for (const auto& [listener, classifier] : made_) NotificationCenter::Unsubscribe(listener, classifier);
        for (const auto& classifier : kTestClasses) {
            EXPECT_EQ(NotificationCenter::ListenerCount(classifier), 0u) << classifier.name();
        }
        // Switched back on so that the setting does not leak into other tests of the binary.
        engine::log::SetConsoleEnabled(true);
    }

    void Subscribe(const NotificationListener& listener, std::type_index classifier) {
        NotificationCenter::Subscribe(listener, classifier);
        // Recorded only after the bus has accepted the entry, so a subscription that throws leaves
        // nothing to undo.
        made_.emplace_back(listener, classifier);
    }

    Log log;

private:
    std::vector<std::pair<NotificationListener, std::type_index>> made_;
};

TEST_F(NotificationCenterTest, DuplicateSubscriptionIsCalledTwiceAndOneUnsubscribeLeavesOne) {
    Recorder r("r", log);
    const auto listener = NotificationListener::Of<&Recorder::OnFirst>(&r);
    Subscribe(listener, typeid(Ping));
    Subscribe(listener, typeid(Ping));
    NotificationCenter::Publish(Ping());
    EXPECT_EQ(log, (Log{"r.first", "r.first"}));

    NotificationCenter::Unsubscribe(listener, typeid(Ping));
    log.clear();
    NotificationCenter::Publish(Ping());
    EXPECT_EQ(log, (Log{"r.first"}));
    // The remaining entry is left to TearDown. It holds the pair twice: the first removal takes
    // the entry and the second finds nothing.
    EXPECT_EQ(NotificationCenter::ListenerCount<Ping>(), 1u);
}

TEST_F(NotificationCenterTest, AFreshListenerRemovesOnlyTheSameTargetAndMethod) {
    Recorder a("a", log);
    Recorder b("b", log);
    struct Case {
        const char* what;
        NotificationListener removal;
        Log remaining;
    };
    const Case cases[] = {
        {"same target, same method", NotificationListener::Of<&Recorder::OnFirst>(&a), {}},
        {"other target", NotificationListener::Of<&Recorder::OnFirst>(&b), {"a.first"}},
        {"other method", NotificationListener::Of<&Recorder::OnSecond>(&a), {"a.first"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Subscribe(NotificationListener::Of<&Recorder::OnFirst>(&a), typeid(Ping));
        NotificationCenter::Unsubscribe(c.removal, typeid(Ping));
        log.clear();
        NotificationCenter::Publish(Ping());
        EXPECT_EQ(log, c.remaining);
        // Clears what the removal has left. In the first case nothing is there any more; in the
        // others this takes a's entry away, without which the next round would start with two
        // entries and log "a.first" twice.
        NotificationCenter::Unsubscribe(NotificationListener::Of<&Recorder::OnFirst>(&a), typeid(Ping));
    }
    // Unsubscribing from another class than the one subscribed removes nothing either.
    Subscribe(NotificationListener::Of<&Recorder::OnFirst>(&a), typeid(Ping));
    NotificationCenter::Unsubscribe(NotificationListener::Of<&Recorder::OnFirst>(&a), typeid(Pong));
    // The entry under Ping survives, because the class is part of what identifies a subscription.
    EXPECT_EQ(NotificationCenter::ListenerCount<Ping>(), 1u);
}

TEST_F(NotificationCenterTest, ATargetReachedThroughAnotherPointerTypeIsTheSameTarget) {
    MultiRecorder multi("m", log);
    Recorder* asRecorder = &multi;
    // Makes sure the set-up is meaningful: with equal addresses the checks below would pass
    // without showing anything.
    ASSERT_NE(static_cast<void*>(asRecorder), static_cast<void*>(&multi));
    // Both sides must come down to the address of the Recorder subobject, although they start from
    // different pointers.
    EXPECT_EQ(NotificationListener::Of<&Recorder::OnFirst>(&multi),
              NotificationListener::Of<&Recorder::OnFirst>(asRecorder));

    Subscribe(NotificationListener::Of<&Recorder::OnFirst>(&multi), typeid(Ping));
    NotificationCenter::Publish(Ping());
    EXPECT_EQ(log, (Log{"m.first"}));  // called on the right subobject
    // Subscribed through one pointer type and removed through the other, so the equality checked
    // above also holds inside the bus.
    NotificationCenter::Unsubscribe(NotificationListener::Of<&Recorder::OnFirst>(asRecorder), typeid(Ping));
    EXPECT_EQ(NotificationCenter::ListenerCount<Ping>(), 0u);
}

TEST_F(NotificationCenterTest, ListenersRunInSubscriptionOrderAndUnsubscribeTakesTheFirstEqualEntry) {
    Recorder a("a", log);
    Recorder b("b", log);
    Recorder c("c", log);
    Subscribe(NotificationListener::Of<&Recorder::OnFirst>(&a), typeid(Ping));
    Subscribe(NotificationListener::Of<&Recorder::OnFirst>(&b), typeid(Ping));
    Subscribe(NotificationListener::Of<&Recorder::OnSecond>(&a), typeid(Ping));
    Subscribe(NotificationListener::Of<&Recorder::OnFirst>(&a), typeid(Ping));
    Subscribe(NotificationListener::Of<&Recorder::OnFirst>(&c), typeid(Ping));
    NotificationCenter::Publish(Ping());
    EXPECT_EQ(log, (Log{"a.first", "b.first", "a.second", "a.first", "c.first"}));

    // a's OnFirst stands at positions 0 and 3. Taking position 0 makes b the first to run, while
    // taking position 3 would give a.first, b.first, a.second, c.first.
    NotificationCenter::Unsubscribe(NotificationListener::Of<&Recorder::OnFirst>(&a), typeid(Ping));
    log.clear();
    NotificationCenter::Publish(Ping());
    EXPECT_EQ(log, (Log{"b.first", "a.second", "a.first", "c.first"}));
}

TEST_F(NotificationCenterTest, NestedPublishesAreDeliveredDepthFirst) {
    Hook outer1([&](const Notification&) {
        log.push_back("outer1");
        // This call returns only when both Pong listeners have run, so their lines land between
        // "outer1" and "outer2". Queued delivery would log "outer2" before them.
        NotificationCenter::Publish(Pong());
    });
    Hook outer2([&](const Notification&) { log.push_back("outer2"); });
    Hook inner1([&](const Notification&) { log.push_back("inner1"); });
    Hook inner2([&](const Notification&) { log.push_back("inner2"); });
    Subscribe(outer1.Listener(), typeid(Ping));
    Subscribe(outer2.Listener(), typeid(Ping));
    Subscribe(inner1.Listener(), typeid(Pong));
    Subscribe(inner2.Listener(), typeid(Pong));
    NotificationCenter::Publish(Ping());
    EXPECT_EQ(log, (Log{"outer1", "inner1", "inner2", "outer2"}));
}

TEST_F(NotificationCenterTest, AListenerMayPublishItsOwnClassAgain) {
    Hook countDown([&](const Notification& n) {
        // The cast is valid because this Hook is subscribed to Ping alone and classes are matched
        // exactly.
        const int value = static_cast<const Ping&>(n).value;
        log.push_back("down " + std::to_string(value));
        // Stops the recursion: Ping(2) leads to Ping(1) and then Ping(0), which publishes nothing
        // more.
        if (value > 0) NotificationCenter::Publish(Ping(value - 1));
    });
    Hook after([&](const Notification& n) {
        log.push_back("after " + std::to_string(static_cast<const Ping&>(n).value));
    });
    Subscribe(countDown.Listener(), typeid(Ping));
    Subscribe(after.Listener(), typeid(Ping));
    NotificationCenter::Publish(Ping(2));
    // Each nested Ping passes through both listeners before the outer one reaches its second, so
    // the "after" lines come out in reverse: 0, 1, 2.
    EXPECT_EQ(log, (Log{"down 2", "down 1", "down 0", "after 0", "after 1", "after 2"}));
}

TEST_F(NotificationCenterTest, AnErrorOfAListenerStopsTheWalkAndReachesThePublisher) {
    Hook first([&](const Notification&) { log.push_back("first"); });
    Hook thrower([&](const Notification&) { throw std::runtime_error("listener failed"); });
    Hook last([&](const Notification&) { log.push_back("last"); });
    Subscribe(first.Listener(), typeid(Ping));
    Subscribe(thrower.Listener(), typeid(Ping));
    Subscribe(last.Listener(), typeid(Ping));
    // The exception leaves Publish with its own type, and the listener behind the thrower is not
    // reached. The bus must still end the delivery on this path, or the removal below would count
    // as a change during a delivery and throw.
    EXPECT_THROW(NotificationCenter::Publish(Ping()), std::runtime_error);
    EXPECT_EQ(log, (Log{"first"}));

    // The failed delivery is over: the list may change again and deliveries run normally.
    NotificationCenter::Unsubscribe(thrower.Listener(), typeid(Ping));
    log.clear();
    NotificationCenter::Publish(Ping());
    EXPECT_EQ(log, (Log{"first", "last"}));
}

TEST_F(NotificationCenterTest, ChangingTheListBeingDeliveredFailsThePublish) {
    Hook bystander([&](const Notification&) { log.push_back("bystander"); });
    // Offered to Ping's list by some cases but never accepted, so its empty action does not run.
    Hook absent([&](const Notification&) {});
    struct Case {
        const char* what;
        // Receives the Hook that is being delivered to, because some cases subscribe or remove
        // exactly that one.
        std::function<void(Hook& self)> change;
    };
    const std::vector<Case> cases = {
        {"subscribe another", [&](Hook&) { NotificationCenter::Subscribe(absent.Listener(), typeid(Ping)); }},
        {"subscribe itself again", [&](Hook& self) { NotificationCenter::Subscribe(self.Listener(), typeid(Ping)); }},
        {"unsubscribe itself", [&](Hook& self) { NotificationCenter::Unsubscribe(self.Listener(), typeid(Ping)); }},
        {"unsubscribe a later listener",
         [&](Hook&) { NotificationCenter::Unsubscribe(bystander.Listener(), typeid(Ping)); }},
        {"change from a nested delivery of another class",
         [&](Hook&) { NotificationCenter::Publish(Pong()); }},
        {"change and swallow the error",
         [&](Hook& self) {
             try {
                 // Catching the error does not rescue the delivery. The handler returns normally,
                 // yet Publish still throws and the bystander is not called, so a handler cannot
                 // hide that it tried to change the list.
                 NotificationCenter::Unsubscribe(self.Listener(), typeid(Ping));
             } catch (const ListenerListModifiedError&) {
                 log.push_back("swallowed");
             }
         }},
    };
    // Pong's listener changes Ping's list while a Ping is being delivered further up the stack.
    Hook nested([&](const Notification&) { NotificationCenter::Subscribe(absent.Listener(), typeid(Ping)); });
    // Stays subscribed through all cases but runs only in the one that publishes a Pong.
    Subscribe(nested.Listener(), typeid(Pong));

    // Lets the action reach the Hook that holds it. It is set after the Hook is built and before
    // the first publish, and set again for each case because each case builds a new Hook.
    Hook* changerSelf = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Allows one change per case: the first Ping triggers it, and the second runs through the
        // same handler without one.
        bool armed = true;
        Hook changer([&](const Notification&) {
            log.push_back("changer");
            if (armed) {
                armed = false;
                c.change(*changerSelf);
            }
        });
        changerSelf = &changer;
        Subscribe(changer.Listener(), typeid(Ping));
        Subscribe(bystander.Listener(), typeid(Ping));
        log.clear();

        EXPECT_THROW(NotificationCenter::Publish(Ping()), ListenerListModifiedError);
        const bool swallowed = std::string(c.what) == "change and swallow the error";
        // The bystander is missing from both expected logs: the delivery stops at the listener
        // that tried the change.
        EXPECT_EQ(log, swallowed ? Log({"changer", "swallowed"}) : Log({"changer"}));
        // The two are the changer and the bystander. A rejected subscribe has added nothing, and a
        // rejected unsubscribe has removed nothing.
        EXPECT_EQ(NotificationCenter::ListenerCount<Ping>(), 2u) << "the list must be left alone";

        // Once the failed delivery is over, the list works as before.
        log.clear();
        NotificationCenter::Publish(Ping());
        EXPECT_EQ(log, (Log{"changer", "bystander"}));
        // Removed by hand, because the next case needs an empty Ping list for its count of 2.
        NotificationCenter::Unsubscribe(changer.Listener(), typeid(Ping));
        NotificationCenter::Unsubscribe(bystander.Listener(), typeid(Ping));
        EXPECT_EQ(NotificationCenter::ListenerCount<Ping>(), 0u);
    }
}

TEST_F(NotificationCenterTest, UnsubscribingAnAbsentListenerDuringADeliveryDoesNothing) {
    Recorder r("r", log);
    Hook absent([&](const Notification&) {});
    Hook elsewhere([&](const Notification&) {});  // subscribed, but to another class
    Subscribe(elsewhere.Listener(), typeid(Pong));
    struct Case {
        const char* what;
        NotificationListener removal;
    };
    // Near misses of different kinds. The last is the closest: r is on Ping's list, but with
    // OnFirst, so an equal target alone must not count as present.
    const Case cases[] = {
        {"never subscribed", absent.Listener()},
        {"subscribed to another class only", elsewhere.Listener()},
        {"same target, other method", NotificationListener::Of<&Recorder::OnSecond>(&r)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int depth = 0;
        Hook remover([&](const Notification&) {
            log.push_back("remover");
            // Once in the outer delivery and once in a nested delivery of the same class.
            NotificationCenter::Unsubscribe(c.removal, typeid(Ping));
            // The first run sees depth 0 and publishes a nested Ping; the nested run sees 1 and
            // does not, so the recursion ends after one level.
            if (depth++ == 0) NotificationCenter::Publish(Ping());
        });
        Subscribe(remover.Listener(), typeid(Ping));
        Subscribe(NotificationListener::Of<&Recorder::OnFirst>(&r), typeid(Ping));
        log.clear();

        EXPECT_NO_THROW(NotificationCenter::Publish(Ping()));
        // The outer remover, then the whole nested delivery with its own remover and r.first, and
        // last the outer r.first.
        EXPECT_EQ(log, (Log{"remover", "remover", "r.first", "r.first"}));
        EXPECT_EQ(NotificationCenter::ListenerCount<Ping>(), 2u);
        EXPECT_EQ(NotificationCenter::ListenerCount<Pong>(), 1u);

        // Nothing was marked as changed: the next delivery runs as usual.
        log.clear();
        // With depth already above 0 the remover publishes nothing, which leaves one line from
        // each listener.
        depth = 1;
        EXPECT_NO_THROW(NotificationCenter::Publish(Ping()));
        EXPECT_EQ(log, (Log{"remover", "r.first"}));
        NotificationCenter::Unsubscribe(remover.Listener(), typeid(Ping));
        NotificationCenter::Unsubscribe(NotificationListener::Of<&Recorder::OnFirst>(&r), typeid(Ping));
    }
    NotificationCenter::Unsubscribe(elsewhere.Listener(), typeid(Pong));
}

TEST_F(NotificationCenterTest, OtherClassesMayChangeDuringADelivery) {
    Hook pongA([&](const Notification&) { log.push_back("pongA"); });
    Hook pongB([&](const Notification&) { log.push_back("pongB"); });
    Subscribe(pongA.Listener(), typeid(Pong));
    Hook changer([&](const Notification&) {
        // Only Ping's list is being walked at this point. The ban on changes holds per class, so
        // the lists of Pong and Never may be altered.
        NotificationCenter::Subscribe(pongB.Listener(), typeid(Pong));
        NotificationCenter::Unsubscribe(pongA.Listener(), typeid(Pong));
        NotificationCenter::Subscribe(pongA.Listener(), typeid(Never));  // a list made mid-delivery
        log.push_back("changed");
    });
    Hook after([&](const Notification&) { log.push_back("after"); });
    Subscribe(changer.Listener(), typeid(Ping));
    Subscribe(after.Listener(), typeid(Ping));

    NotificationCenter::Publish(Ping());
    EXPECT_EQ(log, (Log{"changed", "after"}));
    log.clear();
    NotificationCenter::Publish(Pong());
    // Both changes took effect at once: pongB was added and pongA removed, although a Ping was
    // still being delivered.
    EXPECT_EQ(log, (Log{"pongB"}));
    // These two entries were made directly on the bus inside the handler, so the fixture has no
    // record of them and TearDown would not remove them.
    NotificationCenter::Unsubscribe(pongB.Listener(), typeid(Pong));
    NotificationCenter::Unsubscribe(pongA.Listener(), typeid(Never));
}

TEST_F(NotificationCenterTest, UnsubscribingFromAnAbsentOrEmptyListDoesNothing) {
    Recorder r("r", log);
    const auto listener = NotificationListener::Of<&Recorder::OnFirst>(&r);
    EXPECT_NO_THROW(NotificationCenter::Unsubscribe(listener, typeid(Never)));
    EXPECT_EQ(NotificationCenter::ListenerCount<Never>(), 0u);

    Subscribe(listener, typeid(Ping));
    NotificationCenter::Unsubscribe(listener, typeid(Ping));
    // The second removal meets a list that exists but has been emptied, unlike the call on Never
    // at the top of this test.
    EXPECT_NO_THROW(NotificationCenter::Unsubscribe(listener, typeid(Ping)));
    EXPECT_EQ(NotificationCenter::ListenerCount<Ping>(), 0u);
}

TEST_F(NotificationCenterTest, PublishingAClassWithoutListenersHasNoEffect) {
    Recorder r("r", log);
    EXPECT_NO_THROW(NotificationCenter::Publish(Never()));  // never subscribed: no list at all
    Subscribe(NotificationListener::Of<&Recorder::OnFirst>(&r), typeid(Pong));
    NotificationCenter::Unsubscribe(NotificationListener::Of<&Recorder::OnFirst>(&r), typeid(Pong));
    EXPECT_NO_THROW(NotificationCenter::Publish(Pong()));  // an emptied list
    EXPECT_TRUE(log.empty());
}

TEST_F(NotificationCenterTest, ClassesAreMatchedExactly) {
    Recorder base("base", log);
    Recorder derived("derived", log);
    Subscribe(NotificationListener::Of<&Recorder::OnFirst>(&base), typeid(Base));
    Subscribe(NotificationListener::Of<&Recorder::OnFirst>(&derived), typeid(Derived));

    const Derived message;
    const Notification& untyped = message;
    NotificationCenter::Publish(untyped);  // the run-time class counts, not the reference's
    // base hears nothing, although a Derived is also a Base: messages do not travel up to
    // listeners of the parent class.
    EXPECT_EQ(log, (Log{"derived.first"}));
    log.clear();
    NotificationCenter::Publish(Base());
    EXPECT_EQ(log, (Log{"base.first"}));
}

TEST_F(NotificationCenterTest, TypedHandlersGetTheMessageItselfAndOnlyTheirOwnClass) {
    Recorder r("r", log);
    NotificationCenter::Subscribe<&Recorder::OnPing>(&r);
    // A pointer to a const target is accepted because the handler is a const method.
    NotificationCenter::Subscribe<&Recorder::OnPingConst>(static_cast<const Recorder*>(&r));
    const Ping ping(7);
    NotificationCenter::Publish(ping);
    EXPECT_EQ(log, (Log{"r.ping 7", "r.const"}));
    EXPECT_EQ(r.lastPing, &ping) << "the message is passed on, not copied";

    // The typed form and a listener built by hand are the same subscription.
    NotificationCenter::Unsubscribe(NotificationListener::Of<&Recorder::OnPing>(&r), typeid(Ping));
    // Subscribed through a const pointer and removed through a plain one: the constness of the
    // pointer plays no part in comparing targets.
    NotificationCenter::Unsubscribe<&Recorder::OnPingConst>(&r);
    EXPECT_EQ(NotificationCenter::ListenerCount<Ping>(), 0u);

    // A listener knows which class its handler takes. Putting one for Ping on Pong's list would
    // hand the handler an object of the wrong type, so the call is refused and nothing is added.
    EXPECT_THROW(NotificationCenter::Subscribe<Pong>(NotificationListener::Of<&Recorder::OnPing>(&r)),
                 std::invalid_argument);
    EXPECT_EQ(NotificationCenter::ListenerCount<Pong>(), 0u);
}

// Each N makes a separate class with its own type information, so one template supplies hundreds
// of message classes.
template <int N>
struct Numbered final : Notification {};

// The pack 0, 1, 2, ... is unfolded with the comma operator, which runs from left to right, so
// element i holds a Numbered<i>. Pushing one by one is needed because a unique_ptr cannot be
// copied out of a braced list.
template <std::size_t... I>
std::vector<std::unique_ptr<Notification>> MakeNumbered(std::index_sequence<I...>) {
    std::vector<std::unique_ptr<Notification>> messages;
    (messages.push_back(std::make_unique<Numbered<static_cast<int>(I)>>()), ...);
    return messages;
}

TEST_F(NotificationCenterTest, ManyClassesEachReachOnlyTheirOwnListeners) {
    // More classes than the lookup keeps at hand, published in changing orders.
    const auto messages = MakeNumbered(std::make_index_sequence<300>());
    std::vector<int> calls(messages.size(), 0);
    // Held by pointer, so each Hook keeps its address however the vector grows.
    std::vector<std::unique_ptr<Hook>> hooks;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        // typeid on the dereferenced pointer gives the run-time class, Numbered<i>, and not
        // Notification.
        const std::type_index expected = typeid(*messages[i]);
        hooks.push_back(std::make_unique<Hook>([&calls, i, expected](const Notification& n) {
            // Catches a delivery to the wrong list even if the totals at the end happened to
            // match.
            EXPECT_EQ(std::type_index(typeid(n)), expected);
            ++calls[i];
        }));
    }
    // A class published before its first subscription is found once it has one.
    NotificationCenter::Publish(*messages[0]);
    // Only the even classes get a listener for now, so the passes below mix look-ups that find a
    // list with ones that do not.
    for (std::size_t i = 0; i < messages.size(); i += 2) Subscribe(hooks[i]->Listener(), typeid(*messages[i]));
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t k = 0; k < messages.size(); ++k) {
            // 7 and 300 have no common factor, so each pass visits each class exactly once. The
            // pass number shifts the start: pass 0 goes 0, 7, 14 and pass 1 goes 13, 20, 27.
            NotificationCenter::Publish(*messages[(k * 7 + static_cast<std::size_t>(pass) * 13) % messages.size()]);
        }
    }
    // The odd classes have been published three times without a listener; having found nothing
    // then must not hide the lists made now.
    for (std::size_t i = 1; i < messages.size(); i += 2) Subscribe(hooks[i]->Listener(), typeid(*messages[i]));
    for (const auto& message : messages) NotificationCenter::Publish(*message);
    for (std::size_t i = 0; i < messages.size(); ++i) {
        // Even classes are heard in three passes and the final round, which makes 4; odd ones only
        // in the final round. The publish of class 0 before it had a listener is not counted, so
        // it ends at 4 as well.
        EXPECT_EQ(calls[i], i % 2 == 0 ? 4 : 1) << "class " << i;
    }
    for (std::size_t i = 0; i < messages.size(); ++i) {
        NotificationCenter::Unsubscribe(hooks[i]->Listener(), typeid(*messages[i]));
    }
}

}  // namespace
