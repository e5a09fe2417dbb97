#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace bvtest {

// Runs `body` in a child process and gives its exit status, or -1 when it did not end by itself: it is
// stopped after `seconds`, so a call that would wait for ever fails its test instead of hanging it.
inline int exitStatusOfChild(const std::function<int()>& body, unsigned seconds = 30) {
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        ::alarm(seconds);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace bvtest
