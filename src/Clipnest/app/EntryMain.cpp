// SPDX-License-Identifier: GPL-3.0-or-later
// The `clipnest` command. Without arguments (the login's and the desktop entry's start) it runs the program,
// "clipnest-app", in this process; with arguments it runs the command line, "clipnest-command", which talks to the
// running program. It links neither Qt nor anything else of the program, so a start does not load Qt twice; it
// keeps to the C library, as loading the C++ one would cost every login's start about a millisecond and a half.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{

/// `name` beside this command in the build tree, else in the program's own folder once installed; false when
/// the path does not fit `path`.
bool besideOrInstalled(const char* name, char (&path)[PATH_MAX])
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::snprintf(path, sizeof path, "%s", name);
        return true;
    }
    self[length] = '\0';
    if (char* slash = std::strrchr(self, '/'))
        *slash = '\0';
    int written = std::snprintf(path, sizeof path, "%s/%s", self, name);
    if (written > 0 && written < static_cast<int>(sizeof path) && ::access(path, F_OK) == 0)
        return true;
    written = std::snprintf(path, sizeof path, "%s/%s/%s", self, CLIPNEST_APP_FROM_BIN, name);
    return written > 0 && written < static_cast<int>(sizeof path);
}

} // namespace

int main(int argc, char* argv[])
{
    const char* name = argc > 1 ? "clipnest-command" : "clipnest-app";
    char next[PATH_MAX];
    if (!besideOrInstalled(name, next)) {
        std::fprintf(stderr, "clipnest: cannot find %s: the path is too long\n", name);
        return 127;
    }
    ::execv(next, argv);
    std::fprintf(stderr, "clipnest: cannot run %s: %s\n", next, std::strerror(errno));
    return 127;
}
