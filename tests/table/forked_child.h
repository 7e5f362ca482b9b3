#pragma once

#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <exception>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace vt::test {

// What a child process is held to before it runs the code under test.
struct ChildLimits {
    bool unprivileged = false;             // run as the user nobody when started as root
    rlim_t fileSizeLimit = RLIM_INFINITY;  // the largest file the child may write
    int flockError = 0;                    // when set, every flock() fails with it
    // When set, every change of a file's owner or mode fails with it, as on a
    // file system that keeps none (FAT, or NTFS through some drivers, give
    // ENOSYS or EPERM).
    int modeError = 0;
};

// Makes every call of `calls` by this process fail with `error`, by a seccomp
// filter: the kernel itself refuses them.
inline bool refuseCalls(std::initializer_list<long> calls, int error)
{
    std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const long call : calls) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
        filter.push_back(
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Makes every flock() of this process fail with `error`, as it does on a file
// system that cannot lock (EBADF on NFS for some descriptors, ENOLCK,
// EOPNOTSUPP).
inline bool refuseFlock(int error)
{
    return refuseCalls({SYS_flock}, error);
}

// Runs `body` in a forked child and gives back the text it returned, or a
// text beginning with "child:" when the child could not run it to its end.
//
// Root writes through any permission bits, so a read-only folder is tried as
// an ordinary user; a file size limit is set in the child alone, so that it
// hits only the files under test. The child ignores SIGXFSZ, as the editor
// does, so that a write past the limit fails with EFBIG instead of killing it.
inline std::string runInChild(const ChildLimits& limits, const std::function<std::string()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "child: no pipe";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "child: no fork";
    if (pid == 0) {
        ::close(channel[0]);
        std::string out;
        rlimit size{};
        ::getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = limits.fileSizeLimit < size.rlim_max ? limits.fileSizeLimit : size.rlim_max;
        if (limits.unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            out = "child: cannot become the user nobody";
        } else if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &size) != 0) {
            out = "child: cannot set the file size limit";
        } else if (limits.flockError != 0 && !refuseFlock(limits.flockError)) {
            out = "child: cannot make flock fail";
        } else if (limits.modeError != 0 &&
                   !refuseCalls({SYS_fchmod, SYS_fchmodat, SYS_chmod, SYS_fchown, SYS_fchownat, SYS_chown,
                                 SYS_lchown},
                                limits.modeError)) {
            out = "child: cannot make mode changes fail";
        } else {
            try {
                out = body();
            } catch (const std::exception& e) {
                out = std::string("child: unexpected exception: ") + e.what();
            }
        }
        for (std::string_view rest = out; !rest.empty();) {
            const ssize_t n = ::write(channel[1], rest.data(), rest.size());
            if (n <= 0)
                break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        ::_exit(0);  // no test framework teardown in the child
    }
    ::close(channel[1]);
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child: died with status " + std::to_string(status) + " after: " + out;
    return out;
}

}  // namespace vt::test
