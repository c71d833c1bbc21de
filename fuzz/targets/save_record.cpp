// The plaintext inside a save file's cipher, fed directly: the CBOR record and its class as a
// restore reads them.
#include "FuzzTarget.h"
#include "SaveRoundTrip.h"

RR_FUZZ_TARGET(save_record) {
    if (const auto record = rr_fuzz::ReadRecord({data, size})) rr_fuzz::CheckRecordRoundTrip(*record);
    return 0;
}
