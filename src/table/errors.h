#pragma once

#include <stdexcept>
#include <string>

namespace vt {

// A failure that ends the running user action and is shown to the user.
// The message is UTF-8 and names what failed and why.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vt
