#pragma once
// The base of every message that travels over the event bus. It carries nothing: it only gives each
// message a run-time class that the bus can match exactly (typeid of the object, not of the reference).
//
// Ownership: a publisher usually builds the message on its stack and publishes it; the message is
// alive until Publish returns. A listener that wants to keep a message copies it. Messages are plain
// copyable records, and the fields that refer to larger records (world updates, lobby messages,
// player lists) are shared pointers to const, so a copy shares those records instead of duplicating
// them. Listeners never change a message: some publishers publish the same object again and again.

namespace rampion {

class Notification {
public:
    virtual ~Notification() = default;

protected:
    // Only the concrete message classes are built and copied; copying through the base would slice.
    Notification() = default;
    Notification(const Notification&) = default;
    Notification(Notification&&) = default;
    Notification& operator=(const Notification&) = default;
    Notification& operator=(Notification&&) = default;
};

}  // namespace rampion
