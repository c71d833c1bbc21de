// A race datagram's bytes read as a standalone PlayerUpdate.
#include "FuzzTarget.h"
#include "ProtocolRoundTrip.h"

RR_FUZZ_TARGET(protocol_player_update) {
    return rr_fuzz::FuzzRecord<rampion::PlayerUpdate>(
        data, size, [](rampion::ByteView bytes) { return rampion::ProtocolModel::Instance().DecodePlayerUpdate(bytes); });
}
