// Runs part of a storage test in a forked child, for what a test process can't do to
// itself: die holding a lock, mount file systems in a mount namespace of its own (so that
// its mounts go with it and the machine's stay as they were), or give up root's powers.
#pragma once

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace Testing {

// What the child's checks found; sent back to the test as text.
class Findings {
public:
    void Expect(bool ok, const std::string& what) {
        if (!ok) failures_ += what + '\n';
    }
    void Skip(const std::string& why) { skip_ = why; }
    const std::string& failures() const { return failures_; }
    const std::string& skip() const { return skip_; }

private:
    std::string failures_;
    std::string skip_;
};

inline std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// Runs `body` in a child, after `prepare` (which may skip). The child's failed checks become
// failures of the test; the reason it gives for skipping is returned, for GTEST_SKIP.
inline std::optional<std::string> RunInChild(const std::function<void(Findings&)>& prepare,
                                             const std::function<void(Findings&)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << Errno("pipe");
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << Errno("fork");
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        Findings findings;
        try {
            prepare(findings);
            if (findings.skip().empty()) body(findings);
        } catch (const std::exception& e) {
            findings.Expect(false, std::string("exception: ") + e.what());
        }
        const std::string message =
            findings.skip().empty() ? "F" + findings.failures() : "S" + findings.skip();
        const ssize_t written = ::write(fds[1], message.data(), message.size());
        ::_exit(written == static_cast<ssize_t>(message.size()) ? 0 : 3);
    }
    ::close(fds[1]);
    std::string message;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0) message.append(buffer, static_cast<std::size_t>(got));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty()) {
        ADD_FAILURE() << "the child process did not finish its checks (status " << status << ")";
        return std::nullopt;
    }
    if (message[0] == 'S') return message.substr(1);
    if (message.size() > 1) ADD_FAILURE() << message.substr(1);
    return std::nullopt;
}

// Runs `body` in a child with a private mount namespace, so that its mounts go with it.
inline std::optional<std::string> RunWithPrivateMounts(const std::function<void(Findings&)>& body) {
    return RunInChild(
        [](Findings& findings) {
            if (::unshare(CLONE_NEWNS) != 0)
                findings.Skip(Errno("no mount namespace of our own (unshare)"));
            else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                findings.Skip(Errno("could not make the mounts private"));
        },
        body);
}

// Runs `body` in a child whose file permissions hold as they do for a player: root's
// powers to pass over them are dropped (nothing changes for anyone else).
inline std::optional<std::string> RunAsAPlayer(const std::function<void(Findings&)>& body) {
    return RunInChild(
        [](Findings& findings) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[2]{};
            if (::syscall(SYS_capget, &header, data) != 0) return findings.Skip(Errno("capget"));
            for (const int power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                data[power / 32].effective &= ~(1u << (power % 32));
            if (::syscall(SYS_capset, &header, data) != 0) findings.Skip(Errno("could not drop root's file powers"));
        },
        body);
}

// A bind mount of `folder` over itself, then made read-only: EROFS for everyone, root included.
inline bool MountReadOnly(const std::filesystem::path& folder, std::string& why) {
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        why = Errno("could not mount " + folder.string() + " read-only");
        return false;
    }
    return true;
}

// Makes a read-only bind mount writable again.
inline bool MountWritable(const std::filesystem::path& folder) {
    return ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT, nullptr) == 0;
}

} // namespace Testing
