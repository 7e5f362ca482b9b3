#pragma once

#include <sys/types.h>

#include <cstddef>

namespace vt::seam {

// The call through which a file saved in place is written, and its old bytes
// written back after a failure. It is ::pwrite; tests point it to a write that
// fails half way, which a local disk does not do on demand.
extern ssize_t (*inPlaceWrite)(int fd, const void* bytes, std::size_t size, off_t offset);

// Called after every step of a save that leaves something on disk (a file
// created, a piece written, a sync, a rename, a removal); null outside tests.
// Tests kill the process there, to see what each point of a save leaves.
extern void (*savePoint)();

}  // namespace vt::seam
