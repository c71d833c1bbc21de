// A whole save file as the game restores it: the version field, the cipher envelope and its
// digest, then the record. Mutations rarely keep the digest intact, so the record itself is
// fuzzed behind the cipher by save_record; this target keeps the envelope's own parsing honest.
#include "FuzzTarget.h"
#include "SaveRoundTrip.h"
#include "shared/persistence/SaveFileCodec.h"

RR_FUZZ_TARGET(save_file) {
    rampion::DecodedSaveFile decoded;
    try {
        decoded = rampion::DecodeSaveFile({data, size});
    } catch (const rampion::EndOfStreamError&) {
        return 0;
    } catch (const rampion::InvalidOperationError&) {
        return 0;
    } catch (const rampion::CryptoException&) {
        return 0;
    } catch (const std::invalid_argument&) {
        return 0;
    }
    // The same plaintext and version written again, with any seeds, read back unchanged.
    int32_t seed = 12345;
    const auto file = rampion::EncodeSaveFile(decoded.plaintext, decoded.version, {}, [&seed] { return seed += 777; });
    const rampion::DecodedSaveFile again = rampion::DecodeSaveFile(file);
    FUZZ_CHECK(again.version == decoded.version, "the version changed on writing again");
    FUZZ_CHECK(again.plaintext == decoded.plaintext, "the plaintext changed on writing again");

    if (const auto record = rr_fuzz::ReadRecord(decoded.plaintext)) rr_fuzz::CheckRecordRoundTrip(*record);
    return 0;
}
