// Test entry: a Qt application on the offscreen platform, so fonts and widgets work without a
// display, sound on OpenAL Soft's silent backend, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // OpenAL Soft's silent backend: no sound card needed, and none is assumed.
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::string runtime = "/tmp/ferrowind-tests-" + std::to_string(getuid());
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 0);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
