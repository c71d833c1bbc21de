#pragma once
// The byte stages of the save chains. The game's write chain is
//
//   serialize (main thread) -> CryptSaveEncoder -> VersionEncoder -> StorageWriter -> storage
//
// and its read chain
//
//   storage -> VersionDecoder -> CryptSaveDecoder -> SerializationDecoder
//
// which together fix the save file's layout (integers little-endian, N the version byte count):
//
//   offset 0       4 bytes   N, signed 32-bit, greater than 0 (3 for "1.0")
//   offset 4       N bytes   the version text, UTF-8
//   offset 4 + N   8 bytes   the two seed words of the cipher envelope (see Crypto.h)
//   offset 12 + N  the rest  the cipher body, a multiple of 16 bytes and at least 80
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared/persistence/Crypto.h"
#include "shared/persistence/MemoryStream.h"
#include "shared/persistence/SaveCipherSettings.h"
#include "shared/persistence/SaveErrors.h"
#include "shared/persistence/SaveInterfaces.h"

namespace rampion {

// The end of the write chain: hands the stream to the storage.
class StorageWriter : public ISaveWriter<MemoryStream> {
public:
    explicit StorageWriter(std::shared_ptr<ISaveStorage> storage) : storage_(std::move(storage)) {}
    void Write(MemoryStream& input) override { storage_->Write(input); }

private:
    std::shared_ptr<ISaveStorage> storage_;
};

// Encrypts the whole stream with a fresh Crypto; hands on the envelope positioned at 0.
class CryptSaveEncoder : public ISaveWriter<MemoryStream> {
public:
    CryptSaveEncoder(std::unique_ptr<ISaveWriter<MemoryStream>> next,
                     const SaveCipherSettings& settings = {}, Crypto::SeedSource seedSource = {})
        : next_(std::move(next)), settings_(settings), seedSource_(std::move(seedSource)) {}

    void Write(MemoryStream& input) override;

private:
    std::unique_ptr<ISaveWriter<MemoryStream>> next_;
    SaveCipherSettings settings_;
    Crypto::SeedSource seedSource_;
};

// Prefixes the version: its byte count as a signed 32-bit little-endian integer, then its UTF-8
// bytes, then the whole incoming stream (from its start, whatever its position).
class VersionEncoder : public ISaveWriter<MemoryStream> {
public:
    VersionEncoder(const std::string& version, std::unique_ptr<ISaveWriter<MemoryStream>> next);
    void Write(MemoryStream& input) override;

private:
    std::vector<uint8_t> currentVersion_;
    std::unique_ptr<ISaveWriter<MemoryStream>> next_;
};

// Reads the version field (signed 32-bit count N, then N bytes of UTF-8) and passes the rest of
// the stream to the reader registered for that version, or to the default reader.
std::string ReadVersionField(MemoryStream& input);

template <typename O>
class VersionDecoder : public ISaveReader<MemoryStream, O> {
public:
    explicit VersionDecoder(std::unique_ptr<ISaveReader<MemoryStream, O>> defaultNext)
        : defaultNext_(std::move(defaultNext)) {}

    // Files whose version text equals `version` go to `reader`. A version can be registered once.
    void AddVersion(const std::string& version, std::unique_ptr<ISaveReader<MemoryStream, O>> reader) {
        if (!nextMap_.emplace(version, std::move(reader)).second) {
            throw InvalidOperationError("Version " + version + " is already registered");
        }
    }

    O Read(MemoryStream& input) override {
        const std::string version = ReadVersionField(input);
        const auto found = nextMap_.find(version);
        auto& next = found != nextMap_.end() ? found->second : defaultNext_;
        MemoryStream rest = input.Slice();
        return next->Read(rest);
    }

private:
    std::map<std::string, std::unique_ptr<ISaveReader<MemoryStream, O>>> nextMap_;
    std::unique_ptr<ISaveReader<MemoryStream, O>> defaultNext_;
};

// Decrypts with a fresh Crypto and hands the plaintext (positioned at 0) on.
template <typename O>
class CryptSaveDecoder : public ISaveReader<MemoryStream, O> {
public:
    explicit CryptSaveDecoder(std::unique_ptr<ISaveReader<MemoryStream, O>> next,
                              const SaveCipherSettings& settings = {})
        : next_(std::move(next)), settings_(settings) {}

    O Read(MemoryStream& input) override {
        MemoryStream plain = Crypto(settings_).Decode(input);
        struct WipeOnExit {
            MemoryStream& stream;
            ~WipeOnExit() { stream.Wipe(); }
        } wipe{plain};
        return next_->Read(plain);
    }

private:
    std::unique_ptr<ISaveReader<MemoryStream, O>> next_;
    SaveCipherSettings settings_;
};

// Copies any readable stream into a memory stream first.
template <typename O>
class ToMemoryStreamReader : public ISaveReader<std::istream, O> {
public:
    explicit ToMemoryStreamReader(std::unique_ptr<ISaveReader<MemoryStream, O>> next)
        : next_(std::move(next)) {}

    O Read(std::istream& input) override {
        MemoryStream stream;
        io_utils::CopyStream(input, stream);
        stream.SetPosition(0);
        return next_->Read(stream);
    }

private:
    std::unique_ptr<ISaveReader<MemoryStream, O>> next_;
};

}  // namespace rampion
