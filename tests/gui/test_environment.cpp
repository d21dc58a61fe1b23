// Keeps every interface test away from the developer's own settings, logs and data: before
// main() runs, the per-user folders point into a fresh temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include <cstdlib>
#include <string>

namespace {

struct PrivateUserFolders {
    std::string root;
    PrivateUserFolders() {
        // A child process of a test that sets up its own folders.
        if (std::getenv("KELVARIS_TEST_OWN_FOLDERS"))
            return;
        char pattern[] = "/tmp/kelvaris-gui-tests-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        root = pattern;
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    }
    ~PrivateUserFolders() {
        if (!root.empty())
            QDir(QString::fromStdString(root)).removeRecursively();
    }
};

const PrivateUserFolders folders;

} // namespace

// The folders really are private: a settings store or log folder under the home folder would
// mean a test wrote to the developer's own files.
TEST(TestEnvironment, UserFoldersAreTemporary) {
    if (std::getenv("KELVARIS_TEST_OWN_FOLDERS"))
        return;
    EXPECT_EQ(std::string(std::getenv("XDG_CONFIG_HOME")).rfind("/tmp/kelvaris-gui-tests-", 0), 0u);
}
