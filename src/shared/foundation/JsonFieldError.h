#pragma once
// The error of reading a record from JSON whose value does not fit the record: a field of the
// wrong type, an integer out of range, a record that is not an object. what() is a complete log
// line that names the record and the field, e.g.
// "GameData.DiamondCount: expected an integer, got string".
#include <stdexcept>

namespace rampion {

class JsonFieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace rampion
