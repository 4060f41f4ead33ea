// Test entry: a Qt application on the platform the test binary names (offscreen unless it says
// otherwise, whatever the caller's QT_QPA_PLATFORM), sound on OpenAL Soft's silent backend, then
// GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifndef FERROWIND_TEST_QT_PLATFORM
#define FERROWIND_TEST_QT_PLATFORM "offscreen"
#endif

namespace {
// The offscreen screen the tests see: a wide one, so a full-screen game window has bars left and
// right, at 96 dpi.
const char* const offscreenConfiguration =
    R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "dpr": 1}]})";
} // namespace

int main(int argc, char** argv)
{
    const std::string runtime = "/tmp/ferrowind-tests-" + std::to_string(getuid());
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 0);
    std::string qtPlatform = FERROWIND_TEST_QT_PLATFORM;
    std::string configuration;
    if (qtPlatform == "offscreen") {
        configuration = runtime + "/offscreen-" + std::to_string(getpid()) + ".json";
        std::ofstream(configuration) << offscreenConfiguration;
        qtPlatform += ":configfile=" + configuration;
    }
    setenv("QT_QPA_PLATFORM", qtPlatform.c_str(), 1);
    // OpenAL Soft's silent backend: no sound card needed, and none is assumed.
    setenv("ALSOFT_DRIVERS", "null", 1);
    QApplication application(argc, argv);
    // The platform has read its configuration; programs the tests start get the plain platform.
    std::remove(configuration.c_str());
    setenv("QT_QPA_PLATFORM", FERROWIND_TEST_QT_PLATFORM, 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
