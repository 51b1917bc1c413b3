// convert_measure [--runs N] [--quads A,B,...] [--formats F,G,...] [--convert-file PATH] [--make-grid PATH]
//
// The whole conversion as a user meets it: wall time and peak resident memory
// of convert_file, one process per run, on square grids of quads from
// make_quad_grid (by default 62,500, 1,000,000 and 4,000,000 quads), for each
// output format (by default "LWO2", "RIB" and "Unreal.T3D"). Each case runs
// N times (5 by default), its output removed before each run; the table shows
// the median, lowest and highest wall time and the median peak resident set
// (getrusage of the finished child). The load average before and after is
// printed, since other work on the machine moves the times.
//
// The grids and outputs live in a temporary folder that is removed at the end.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

#ifndef CONVERT_FILE_PATH
#define CONVERT_FILE_PATH "convert_file"
#endif
#ifndef MAKE_QUAD_GRID_PATH
#define MAKE_QUAD_GRID_PATH "make_quad_grid"
#endif

struct Sample {
    double seconds = 0.0;
    double userSeconds = 0.0;
    double peakMiB = 0.0;
    int status = 0;
};

double toSeconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// Runs the program to its end with standard output and error discarded.
Sample runChild(const std::vector<std::string>& argv, const std::filesystem::path& workDir) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::fflush(stdout);  // the child would write what is buffered once more
    std::fflush(stderr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        if (::chdir(workDir.c_str()) != 0) ::_exit(126);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) {
        std::perror("wait4");
        std::exit(1);
    }
    Sample s;
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    s.userSeconds = toSeconds(usage.ru_utime);
    s.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    s.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) items.push_back(item);
    return items;
}

std::string loadAverage() {
    double load[3] = {0.0, 0.0, 0.0};
    if (::getloadavg(load, 3) != 3) return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

std::string extensionOf(const std::string& format) {
    if (format == "RIB") return ".rib";
    if (format == "Unreal.T3D") return ".t3d";
    return ".lwo";
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::vector<std::string> quads = {"62500", "1000000", "4000000"};
    std::vector<std::string> formats = {"LWO2", "RIB", "Unreal.T3D"};
    std::string convertFile = CONVERT_FILE_PATH;
    std::string makeGrid = MAKE_QUAD_GRID_PATH;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--runs") {
            runs = std::max(1, std::atoi(value.c_str()));
        } else if (key == "--quads") {
            quads = splitList(value);
        } else if (key == "--formats") {
            formats = splitList(value);
        } else if (key == "--convert-file") {
            convertFile = value;
        } else if (key == "--make-grid") {
            makeGrid = value;
        } else {
            std::fprintf(stderr, "convert_measure: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    if (argc % 2 == 0) {
        std::fputs(
            "usage: convert_measure [--runs N] [--quads A,B] [--formats F,G] [--convert-file PATH] "
            "[--make-grid PATH]\n",
            stderr);
        return 2;
    }

    char pattern[] = "/tmp/convert_measure-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path dir = pattern;
    std::printf("convert_file: %s\nload average before: %s\n", convertFile.c_str(), loadAverage().c_str());
    std::printf("%10s  %-10s  %9s  %9s  %9s  %9s  %10s\n", "quads", "format", "wall med", "wall min", "wall max",
                "user med", "peak MiB");
    int failures = 0;
    for (const std::string& q : quads) {
        const std::filesystem::path grid = dir / ("grid-" + q + ".lwo");
        if (runChild({makeGrid, q, grid.string()}, dir).status != 0) {
            std::fprintf(stderr, "convert_measure: make_quad_grid %s failed\n", q.c_str());
            ++failures;
            continue;
        }
        for (const std::string& format : formats) {
            const std::filesystem::path output = dir / ("out" + extensionOf(format));
            std::vector<double> wall, user, peak;
            int status = 0;
            for (int r = 0; r < runs; ++r) {
                std::filesystem::remove(output);
                const Sample s = runChild({convertFile, grid.string(), format, output.string()}, dir);
                status = std::max(status, s.status);
                wall.push_back(s.seconds);
                user.push_back(s.userSeconds);
                peak.push_back(s.peakMiB);
            }
            std::printf("%10s  %-10s  %8.3fs  %8.3fs  %8.3fs  %8.3fs  %10.1f%s\n", q.c_str(), format.c_str(),
                        median(wall), *std::min_element(wall.begin(), wall.end()),
                        *std::max_element(wall.begin(), wall.end()), median(user), median(peak),
                        status != 0 ? "  (failed)" : "");
            std::fflush(stdout);
            if (status != 0) ++failures;
            std::filesystem::remove(output);
        }
        std::filesystem::remove(grid);
    }
    std::printf("load average after: %s\n", loadAverage().c_str());
    std::filesystem::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
