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

// The reason behind a failed system call, in Russian for the causes a user
// meets and can act on (no access, a full disk, a missing folder …), in the
// system's own words for the rare rest.
std::string systemReason(int error);

}  // namespace vt
