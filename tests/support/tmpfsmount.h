#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

/// A small tmpfs mounted over a folder for one test, holding copies of the files the folder held. It is
/// mounted in a mount namespace of the test's own thread, made on the first mount and kept private, so
/// nothing outside the test sees it. Mounting needs the right to make that namespace (root, as a rule);
/// where the machine refuses, isMounted() is false and whyNot() says what refused, for the test to skip.
class TmpfsMount {
public:
    TmpfsMount(const std::string &folder, std::size_t bytes);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool isMounted() const { return m_mounted; }
    const std::string &whyNot() const { return m_whyNot; }

    /// Takes every free byte with a file of its own, so that the next write needing room fails as on a full
    /// disk.
    void fill();
    /// Gives back the room fill() took.
    void unfill();
    /// Mounts the folder again read-only: every write and every new file is refused.
    void makeReadOnly();

private:
    std::string fillerPath() const;

    std::string m_folder;
    bool m_mounted = false;
    std::string m_whyNot;
};

} // namespace testsupport
