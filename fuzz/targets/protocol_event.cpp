// A race datagram's bytes read as a standalone Event.
#include "FuzzTarget.h"
#include "ProtocolRoundTrip.h"

RR_FUZZ_TARGET(protocol_event) {
    return rr_fuzz::FuzzRecord<rampion::Event>(
        data, size, [](rampion::ByteView bytes) { return rampion::ProtocolModel::Instance().DecodeEvent(bytes); });
}
