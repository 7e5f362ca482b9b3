#pragma once

#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace vt::bench {

// A figure of this process's memory as Linux keeps it in /proc/self/status,
// in bytes: "VmRSS" (resident now) or "VmHWM" (its peak since resetPeak).
inline std::size_t statusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stoull(line.substr(key.size())) * 1024;
    }
    return 0;
}

// Starts the peak ("VmHWM") again from the memory resident now.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak of this process's memory from its making on, over what was
// resident then. Memory freed earlier is first given back to the system, so
// that it is not counted as in use.
class MemoryPeak {
public:
    MemoryPeak()
    {
        malloc_trim(0);
        before_ = statusBytes("VmRSS");
        resetPeak();
    }
    std::size_t bytes() const
    {
        const std::size_t peak = statusBytes("VmHWM");
        return peak > before_ ? peak - before_ : 0;
    }

private:
    std::size_t before_ = 0;
};

}  // namespace vt::bench
