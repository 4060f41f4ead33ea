// ferrowind-upgrader: finishes an upgrade once the game has ended. The game writes it to the
// temporary folder and starts it as
//     ferrowind-upgrader GAME +PARAMSMETHOD
// (GAME the game program's path, PARAMS the restart argument, METHOD one digit) with the game's
// process id in FERROWIND_UPGRADE_PID. It waits for the game to end, then for method 0 moves
// every downloaded NAME.uTMP in the game's folder over NAME and starts the game again with
// PARAMS; for method 1 it starts the downloaded setup program.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
constexpr const char* Suffix = ".uTMP";

void waitForGame()
{
    const char* pid = std::getenv("FERROWIND_UPGRADE_PID");
    if (!pid)
        return;
    const pid_t game = static_cast<pid_t>(std::atol(pid));
    // A minute at most: a game that does not end is left alone, and nothing is replaced.
    for (int i = 0; i < 600 && game > 0 && (kill(game, 0) == 0 || errno == EPERM); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

std::vector<fs::path> downloads(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() > std::string(Suffix).size() && name.ends_with(Suffix) && it->is_regular_file(error))
            files.push_back(it->path());
    }
    return files;
}

int start(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    std::perror(("ferrowind-upgrader: cannot start " + program).c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || argv[2][0] != '+' || std::string(argv[2]).size() < 2) {
        std::fprintf(stderr, "usage: ferrowind-upgrader GAME +PARAMSMETHOD\n");
        return 2;
    }
    const fs::path game = argv[1];
    const std::string tail = argv[2] + 1;
    const char method = tail.back();
    const std::string params = tail.substr(0, tail.size() - 1);
    waitForGame();
    const std::vector<fs::path> files = downloads(game.parent_path());
    if (method == '1') {
        if (files.empty())
            return 1;
        fs::path setup = files.front();
        setup.replace_extension();
        std::error_code error;
        fs::rename(files.front(), setup, error);
        if (error)
            return 1;
        chmod(setup.c_str(), 0755);
        return start(setup.string(), {});
    }
    for (const fs::path& file : files) {
        fs::path target = file;
        target.replace_extension();
        // The old file's permission bits go to the new one, so the game stays a program.
        struct stat old {};
        const bool existed = stat(target.c_str(), &old) == 0;
        std::error_code error;
        fs::rename(file, target, error);
        if (error) {
            std::fprintf(stderr, "ferrowind-upgrader: cannot replace %s: %s\n", target.c_str(), error.message().c_str());
            continue;
        }
        if (existed)
            chmod(target.c_str(), old.st_mode & 07777);
    }
    return start(game.string(), {params});
}
