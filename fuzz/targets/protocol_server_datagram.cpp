// A datagram from the match server as the client reads it: the envelope, its Data unscrambled
// with the match key, and the world update inside. The input is a key length (0 to 16), the key,
// then the datagram.
#include <algorithm>

#include "FuzzInput.h"
#include "FuzzTarget.h"
#include "ProtocolRoundTrip.h"

RR_FUZZ_TARGET(protocol_server_datagram) {
    rr_fuzz::FuzzInput input(data, size);
    const size_t keyLength = input.Byte() % 17;
    const auto keyBytes = input.Take(keyLength);
    const rampion::Bytes key(keyBytes.begin(), keyBytes.end());
    const auto datagram = input.Rest();

    rampion::ServerDatagram read;
    try {
        read = rampion::ReadServerDatagram(datagram, key);
    } catch (const rampion::ProtocolDecodeError&) {
        return 0;
    }
    const rampion::ProtocolModel& model = rampion::ProtocolModel::Instance();
    FUZZ_CHECK(read.envelope.Data.has_value(), "a datagram read without Data");
    // Data is handed back unscrambled: it is the world update's own bytes.
    FUZZ_CHECK(model.Encode(model.DecodeWorldUpdate(*read.envelope.Data)) == model.Encode(read.update),
               "Data and the update read from it differ");
    rr_fuzz::CheckStableEncoding(read.update, [&](rampion::ByteView b) { return model.DecodeWorldUpdate(b); });

    // The same envelope with the update's encoding scrambled again reads back to the same update.
    rampion::Message envelope = read.envelope;
    rampion::Bytes scrambled = model.Encode(read.update);
    rampion::Scramble(scrambled, key);
    envelope.Data = scrambled;
    const rampion::ServerDatagram again = rampion::ReadServerDatagram(model.Encode(envelope), key);
    FUZZ_CHECK(model.Encode(again.update) == model.Encode(read.update), "a re-sent datagram reads differently");
    FUZZ_CHECK(again.envelope.Id == read.envelope.Id && again.envelope.Sequence == read.envelope.Sequence &&
                   again.envelope.Ack == read.envelope.Ack && again.envelope.AckField == read.envelope.AckField,
               "a re-sent datagram's envelope reads differently");
    return 0;
}
