#pragma once
// A small file system of its own for the tests of full disks and read-only targets: a tmpfs
// mounted over a temporary folder. Mounting needs the superuser (or a namespace that allows
// it); without it the test skips visibly through `skip_reason()`, and never passes silently.
#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#ifdef __linux__
#include <sys/mount.h>
#endif

namespace kelvaris::testing {

class ScratchMount {
public:
    // A tmpfs of `kilobytes`, mounted read-write.
    explicit ScratchMount(int kilobytes) {
#ifdef __linux__
        if (!dir_.isValid()) {
            reason_ = "no temporary folder";
            return;
        }
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0777";
        if (::mount("tmpfs", path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            reason_ = std::string("cannot mount a tmpfs (") + std::strerror(errno) + ")";
        else
            mounted_ = true;
#else
        (void)kilobytes;
        reason_ = "tmpfs mounts are a Linux facility";
#endif
    }
    ~ScratchMount() {
#ifdef __linux__
        if (mounted_)
            ::umount2(path().c_str(), MNT_DETACH);
#endif
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    // Empty when mounted, else why not: the text for GTEST_SKIP.
    const std::string& skip_reason() const { return reason_; }
    std::string path() const { return dir_.path().toStdString(); }
    std::string file(const std::string& name) const { return path() + "/" + name; }

    // Takes up all the free space but `leave_kilobytes`.
    void fill(int leave_kilobytes = 0) {
        {
            std::ofstream filler(file(".filler"), std::ios::binary);
            const std::string block(1024, 'x');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
                filler.flush();
        }
        if (leave_kilobytes > 0) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(file(".filler"), ec);
            const auto leave = static_cast<std::uintmax_t>(leave_kilobytes) * 1024;
            std::filesystem::resize_file(file(".filler"), size > leave ? size - leave : 0, ec);
        }
    }

    // Mounts the file system again without write access; false when that fails.
    bool make_read_only() {
#ifdef __linux__
        return ::mount(nullptr, path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
#else
        return false;
#endif
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string reason_;
};

} // namespace kelvaris::testing
