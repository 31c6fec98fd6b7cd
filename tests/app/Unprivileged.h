#pragma once
// Read-only files and folders stop an ordinary user but not root, and tests may run as root. The
// checks that need a read-only target therefore run in a child process as an unprivileged user:
// this one when it is not root, otherwise "nobody".
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace ts::test {

constexpr uid_t kNobody = 65534;

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// Makes `path` belong to the user the child runs as (nothing to do when that is us).
inline void GiveToChild(const std::filesystem::path& path) {
    if (RunningAsRoot() && ::lchown(path.c_str(), kNobody, kNobody) != 0) std::perror("lchown");
}

// In a forked child: gives up root for good. Returns false when that failed.
inline bool DropRoot() {
    if (!RunningAsRoot()) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && ::geteuid() == kNobody;
}

// Runs `body` in a child as the unprivileged user; returns its exit code (-1 if it did not exit).
inline int InUnprivilegedChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!DropRoot()) ::_exit(120);
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every name under `folder` with its kind and, for files, its bytes: equal snapshots mean nothing
// was renamed, added or changed.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).string();
        if (e.is_symlink()) {
            entries[name] = "link to " + fs::read_symlink(e.path()).string();
        } else if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            entries[name] = "file " + std::string(std::istreambuf_iterator<char>(in), {});
        } else {
            entries[name] = "other " + std::to_string(static_cast<int>(e.status().type()));
        }
    }
    return entries;
}

}  // namespace ts::test
