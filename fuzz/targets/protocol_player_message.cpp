// A race datagram's bytes read as a standalone PlayerMessage.
#include "FuzzTarget.h"
#include "ProtocolRoundTrip.h"

RR_FUZZ_TARGET(protocol_player_message) {
    return rr_fuzz::FuzzRecord<rampion::PlayerMessage>(
        data, size, [](rampion::ByteView bytes) { return rampion::ProtocolModel::Instance().DecodePlayerMessage(bytes); });
}
