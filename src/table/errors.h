#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vt {

// A failure that ends the running user action and is shown to the user.
// The message is UTF-8 and names what failed and why.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The reason behind a failed system call, in Russian: the causes a user meets
// and can act on (no access, a full disk, a missing folder, too little
// memory …) in words, the rare rest as a numbered system error.
std::string systemReason(int error);

// A size for a message: "1,5 ГБ", "300 МБ", "12 КБ", "512 байт".
std::string sizeText(std::uint64_t bytes);

}  // namespace vt
