#pragma once
#include <stdexcept>
#include <string>

namespace kv {

// Thrown by a use of an empty handle; the frame's dispatcher logs it and goes on.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

// Bad data: the message names the file, the place in it and what was expected.
class DataError : public std::runtime_error {
public:
    explicit DataError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace kv
