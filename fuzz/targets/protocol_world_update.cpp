// A race datagram's bytes read as a standalone WorldUpdate.
#include "FuzzTarget.h"
#include "ProtocolRoundTrip.h"

RR_FUZZ_TARGET(protocol_world_update) {
    return rr_fuzz::FuzzRecord<rampion::WorldUpdate>(
        data, size, [](rampion::ByteView bytes) { return rampion::ProtocolModel::Instance().DecodeWorldUpdate(bytes); });
}
