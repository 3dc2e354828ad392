/*
 * Runs an Xvfb server as a child process and points this process's DISPLAY at it until the object
 * is destroyed. The child reports its display number through a pipe, which start() waits on before
 * it touches the environment. Start it before anything connects to a display, because DISPLAY is
 * read at connection time.
 */
#include "platform/desktop/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace desktop {

bool VirtualDisplay::start(std::string& why, int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) {
        why = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = fork();
    if (pid_ < 0) {
        why = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid_ == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        setpgid(0, 0);  // away from the terminal's signals
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached only when execlp fails; _exit skips the exit handlers and stream flushing
        // inherited from the parent.
        _exit(127);
    }
    // While the parent held its own copy of the write end, read() could never report end of file
    // after the child's death.
    close(fds[1]);
    // Xvfb writes the display number it took once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Only empty polls count towards the limit: 80 of them at 250 ms make 20 s.
    for (int waited = 0; waited < 20000;) {
        if (poll(&p, 1, 250) > 0) {
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, std::size_t(n));
            if (number.find('\n') != std::string::npos) break;
        } else {
            waited += 250;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // waitpid has already reaped the child, so the id is dropped and nothing later
                // signals a process that reuses it.
                pid_ = -1;
                break;
            }
        }
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty()) {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            why = "Xvfb did not come up within 20 s";
        } else {
            why = "Xvfb could not be started (install the xvfb package)";
        }
        return false;
    }
    // Saved before setenv replaces the value, for the destructor to put back.
    if (const char* d = std::getenv("DISPLAY")) {
        saved_ = d;
        had_saved_ = true;
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    return true;
}

VirtualDisplay::~VirtualDisplay() {
    // Without a running child DISPLAY was not changed, so there is nothing to restore.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    if (had_saved_)
        setenv("DISPLAY", saved_.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace desktop
