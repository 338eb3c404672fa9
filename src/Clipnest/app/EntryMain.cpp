// SPDX-License-Identifier: GPL-3.0-or-later
// The `clipnest` command. Without arguments (the login's and the desktop entry's start) it runs the program,
// "clipnest-app", in this process; with arguments it runs the command line, "clipnest-command", which talks to the
// running program. It links neither Qt nor anything else of the program, so a start does not load Qt twice.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

/// `name` beside this command in the build tree; in the program's own folder once installed.
std::string besideOrInstalled(const char* name)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return name;
    const std::filesystem::path beside = self.parent_path() / name;
    const std::filesystem::path installed = self.parent_path() / CLIPNEST_APP_FROM_BIN / name;
    return (std::filesystem::exists(beside, error) ? beside : installed.lexically_normal()).string();
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string next = besideOrInstalled(argc > 1 ? "clipnest-command" : "clipnest-app");
    ::execv(next.c_str(), argv);
    std::fprintf(stderr, "clipnest: cannot run %s: %s\n", next.c_str(), std::strerror(errno));
    return 127;
}
