// A race datagram's bytes read as a standalone Vector3.
#include "FuzzTarget.h"
#include "ProtocolRoundTrip.h"

RR_FUZZ_TARGET(protocol_vector3) {
    return rr_fuzz::FuzzRecord<rampion::Vector3>(
        data, size, [](rampion::ByteView bytes) { return rampion::ProtocolModel::Instance().DecodeVector3(bytes); });
}
