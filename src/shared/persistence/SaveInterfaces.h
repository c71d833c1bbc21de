#pragma once
// The pieces the save engine is built from: the owners of the state, where the bytes live, the
// stages of the write and read chains, and the observers of one save or restore.
#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "shared/persistence/MemoryStream.h"

namespace rampion {

// A component that owns part of the state record S. Both calls come on the main thread.
// The manager replaces its record at every restore, so a handler copies (or shares) what it needs
// out of the record and keeps no pointer into the record itself.
template <typename S>
class ISaveStateHandler {
public:
    virtual ~ISaveStateHandler() = default;
    // Copies the handler's data into the record.
    virtual void SaveState(S& state) = 0;
    // Takes the handler's data from the record.
    virtual void RestoreState(S& state) = 0;
};

// Where the encoded bytes live. Called on the save worker.
class ISaveStorage {
public:
    virtual ~ISaveStorage() = default;
    // Stores `data` from its position to its end, replacing what was stored. Throws
    // SaveNotDurableError when the data was replaced but its durability could not be confirmed;
    // any other error leaves what was stored as it was.
    virtual void Write(MemoryStream& data) = 0;
    // The stored bytes, positioned at 0.
    virtual MemoryStream Read() = 0;
    virtual bool Exists() = 0;
    virtual void Remove() = 0;
    // The restore could not read what is stored (damaged, edited, unreadable for a moment). A
    // storage that can keeps those bytes aside before a later Write replaces them, so that the
    // player's progress is never overwritten by the defaults without a copy.
    virtual void RejectStored() {}
    // The save engine's historical spelling, kept so that storages written against it still fit.
    bool Exsits() { return Exists(); }
};

// One stage of the write chain; passes its result on to the next stage.
template <typename T>
class ISaveWriter {
public:
    virtual ~ISaveWriter() = default;
    virtual void Write(T& input) = 0;
};

// One stage of the read chain; returns what the next stage returns.
template <typename I, typename O>
class ISaveReader {
public:
    virtual ~ISaveReader() = default;
    virtual O Read(I& input) = 0;
};

// Observer of one save or restore; called on the main thread from the manager's per-frame poll.
class ISaveCallback {
public:
    virtual ~ISaveCallback() = default;
    virtual void HandleSuccess() = 0;
    virtual void HandleError(const std::string& message, std::exception_ptr error) = 0;
};

// A callback made of two callables; either may be empty.
class DelegateSaveCallback : public ISaveCallback {
public:
    using SuccessHandler = std::function<void()>;
    using ErrorHandler = std::function<void(const std::string& message, std::exception_ptr error)>;

    DelegateSaveCallback(SuccessHandler successHandler, ErrorHandler errorHandler)
        : successHandler_(std::move(successHandler)), errorHandler_(std::move(errorHandler)) {}

    void HandleSuccess() override {
        if (successHandler_) successHandler_();
    }
    void HandleError(const std::string& message, std::exception_ptr error) override {
        if (errorHandler_) errorHandler_(message, std::move(error));
    }

private:
    SuccessHandler successHandler_;
    ErrorHandler errorHandler_;
};

// The save engine's historical spelling of the same class.
using DeletegateSaveCallback = DelegateSaveCallback;

// Untyped conversion stages, for chains assembled from parts that do not share a type.
class ISaveEncoder {
public:
    virtual ~ISaveEncoder() = default;
    virtual std::any Encode(const std::any& input) = 0;
};

class ISaveDecoder {
public:
    virtual ~ISaveDecoder() = default;
    virtual std::any Decode(const std::any& value) = 0;
};

namespace save_detail {
std::string TypeName(const std::type_info& type);

template <typename T>
const T& Expect(const std::any& input) {
    if (const T* typed = std::any_cast<T>(&input)) return *typed;
    throw std::invalid_argument("invalid type " + TypeName(input.type()) + " expected " +
                                TypeName(typeid(T)));
}
}  // namespace save_detail

// Checks that the untyped input holds a T, then calls the typed Encode.
template <typename T>
class TypedSaveEncoder : public ISaveEncoder {
public:
    std::any Encode(const std::any& input) final { return Encode(save_detail::Expect<T>(input)); }

protected:
    virtual std::any Encode(const T& input) = 0;
};

template <typename T>
class TypedSaveDecoder : public ISaveDecoder {
public:
    std::any Decode(const std::any& input) final { return Decode(save_detail::Expect<T>(input)); }

protected:
    virtual std::any Decode(const T& input) = 0;
};

}  // namespace rampion
