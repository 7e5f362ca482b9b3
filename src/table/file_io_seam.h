#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "table/native_file.h"

// Where tests reach into a save, the same on every system.
namespace vt::seam {

// The write through which a file saved in place is written, and its old
// bytes written back after a failure. Tests point it to a write that fails
// half way, which a local disk does not do on demand. Returns the bytes
// written, or -1 with the system's error set.
extern std::int64_t (*inPlaceWrite)(native::File& file, const void* bytes, std::size_t size, std::uint64_t offset);
std::int64_t systemInPlaceWrite(native::File& file, const void* bytes, std::size_t size, std::uint64_t offset);

// The call that puts a new file in the table's place (native::replaceWith).
// Tests make it fail the ways Windows' ReplaceFileW can, the table's name
// left empty among them.
extern bool (*replace)(native::File& file, const std::string& from, const std::string& to,
                       const std::string& aside, native::ErrorCode& error);

// Called after every step of a save that leaves something on disk (a file
// created, a piece written, a sync, a rename, a removal); null outside tests.
// Tests kill the process there, to see what each point of a save leaves.
extern void (*savePoint)();

}  // namespace vt::seam
