#pragma once
// ferrowind-sim run as a person or a test script would: a folder of its own, a script file, and
// what the run printed.
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class SimRunTest : public testing::Test {
protected:
    SimRunTest() : folder(std::filesystem::temp_directory_path() / ("sim-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
    }
    ~SimRunTest() override { std::filesystem::remove_all(folder); }

    std::string script(const std::string& text)
    {
        const std::filesystem::path path = folder / "script.txt";
        std::ofstream(path) << text;
        return path.string();
    }

    int run(const QStringList& arguments)
    {
        QProcess process;
        process.start(FERROWIND_SIM, arguments);
        process.waitForFinished(60000);
        output = process.readAllStandardOutput().toStdString();
        errors = process.readAllStandardError().toStdString();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    std::filesystem::path folder;
    std::string output, errors;
};

