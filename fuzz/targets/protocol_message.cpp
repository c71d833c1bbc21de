// A race datagram's bytes read as a standalone Message.
#include "FuzzTarget.h"
#include "ProtocolRoundTrip.h"

RR_FUZZ_TARGET(protocol_message) {
    return rr_fuzz::FuzzRecord<rampion::Message>(
        data, size, [](rampion::ByteView bytes) { return rampion::ProtocolModel::Instance().DecodeMessage(bytes); });
}
