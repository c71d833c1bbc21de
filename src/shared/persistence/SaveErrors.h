#pragma once
// The error classes of the save engine. Everything that goes wrong while a save or restore runs is
// thrown as one of these (or a standard error) on the worker, caught there and reported to the
// main thread as a failed task; none of them leaves the save engine.
#include <exception>
#include <stdexcept>
#include <string>

namespace rampion {

// A read ran past the end of a stream: the data is shorter than its layout says.
class EndOfStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The data is well-formed bytes but not something this engine can act on (a version count of 0
// or below, a version registered twice).
class InvalidOperationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stored record is of another class than the one asked for.
class ClassCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A write that did replace the stored data, but could not confirm that the replacement will
// survive a crash of the system (the directory could not be flushed). Not a failed save: the new
// data is in place and is what the next read sees.
class SaveNotDurableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error of the save cipher: a digest mismatch ("Invalid hash!"), a body that is not whole
// cipher blocks, bad padding, or a failure inside the cipher library.
class CryptoException : public std::runtime_error {
public:
    CryptoException() : std::runtime_error("Cryptographic failure") {}
    explicit CryptoException(const std::string& message) : std::runtime_error(message) {}
    CryptoException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), inner_(std::move(inner)) {}

    // The error that caused this one, if any.
    const std::exception_ptr& Inner() const { return inner_; }

private:
    std::exception_ptr inner_;
};

}  // namespace rampion
