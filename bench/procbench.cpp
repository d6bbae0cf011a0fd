// Measures two programs from outside, in alternating rounds: start-up to the
// first presented frame, CPU time per second at idle and peak memory.
//
// Start-up ends when the window is mapped and shows both a light grey
// layout margin and the black viewport next to it, read back from the X
// server: the first frame that composed the viewport. The programs take no
// options for this.
//
//   procbench [--rounds N] [--seconds S] PROGRAM TITLE BASELINE BASELINE_TITLE
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample
{
    double startupMs = 0;
    double cpuMsPerSecond = 0;
    long peakKb = 0;
};

Window findWindow(Display *display, Window parent, const std::string &title)
{
    Window root = 0;
    Window parentOfParent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count)) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char *name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name) {
                found = children[i];
            }
            XFree(name);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

bool pixelIs(XImage *image, int x, int y, bool (*test)(unsigned long, unsigned long, unsigned long))
{
    const unsigned long pixel = XGetPixel(image, x, y);
    return test((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
}

bool isBlack(unsigned long r, unsigned long g, unsigned long b)
{
    return r == 0 && g == 0 && b == 0;
}

// The toolkit's window grey; the X server's root pattern is only black and
// white, so it cannot pass for it.
bool isLightGrey(unsigned long r, unsigned long g, unsigned long b)
{
    return r == g && g == b && r > 180 && r < 250;
}

bool firstFramePresented(Display *display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
        attributes.height < 80) {
        return false;
    }
    const int h = attributes.height;
    XImage *image = XGetImage(display, window, 0, h / 2, 40, h / 2 - 20, AllPlanes, ZPixmap);
    if (!image) {
        return false;
    }
    // Left margin of the central widget, and the viewport 19 pixels inside
    // its lower left corner.
    const int viewportY = h / 2 - 20 - 11;
    const bool presented =
        pixelIs(image, 4, 10, isLightGrey) && pixelIs(image, 5, 10, isLightGrey) &&
        pixelIs(image, 30, viewportY, isBlack) && pixelIs(image, 31, viewportY, isBlack);
    XDestroyImage(image);
    return presented;
}

double cpuMs(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Fields after the command name, which may hold spaces: state is field 3,
    // utime and stime are fields 14 and 15.
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) {
            utime = std::stoull(field);
        } else if (index == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

long peakKb(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

bool measure(Display *display, const std::string &program, const std::string &title, double seconds,
             Sample &sample)
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    bool presented = false;
    while (Clock::now() - start < std::chrono::seconds(30)) {
        const Window window = findWindow(display, DefaultRootWindow(display), title);
        if (window && firstFramePresented(display, window)) {
            presented = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sample.startupMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    if (presented) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double cpuBefore = cpuMs(pid);
        const Clock::time_point idleStart = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double cpuAfter = cpuMs(pid);
        const double idle = std::chrono::duration<double>(Clock::now() - idleStart).count();
        sample.cpuMsPerSecond = (cpuAfter - cpuBefore) / idle;
        sample.peakKb = peakKb(pid);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return presented;
}

template <typename Value>
Value medianOf(std::vector<Sample> &samples, Value Sample::*field)
{
    std::vector<Value> values;
    for (const Sample &sample : samples) {
        values.push_back(sample.*field);
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    int rounds = 5;
    double seconds = 5;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.size() != 4 || rounds < 1) {
        std::fprintf(stderr, "usage: procbench [--rounds N] [--seconds S] PROGRAM TITLE "
                             "BASELINE BASELINE_TITLE\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "procbench: no X display\n");
        return 1;
    }

    std::vector<Sample> real;
    std::vector<Sample> baseline;
    for (int round = 0; round < rounds; ++round) {
        for (int which = 0; which < 2; ++which) {
            // Alternate which program goes first, so neither always starts warm.
            const bool isReal = (round + which) % 2 == 0;
            Sample sample;
            if (!measure(display, positional[isReal ? 0 : 2], positional[isReal ? 1 : 3], seconds,
                         sample)) {
                std::fprintf(stderr, "procbench: %s showed no frame\n",
                             positional[isReal ? 0 : 2].c_str());
                return 1;
            }
            std::printf("round %d %-8s start-up %7.1f ms  cpu %6.1f ms/s  peak %7ld kB\n",
                        round + 1, isReal ? "program" : "baseline", sample.startupMs,
                        sample.cpuMsPerSecond, sample.peakKb);
            std::fflush(stdout);
            (isReal ? real : baseline).push_back(sample);
        }
    }
    XCloseDisplay(display);

    const double startupReal = medianOf(real, &Sample::startupMs);
    const double startupBase = medianOf(baseline, &Sample::startupMs);
    const double cpuReal = medianOf(real, &Sample::cpuMsPerSecond);
    const double cpuBase = medianOf(baseline, &Sample::cpuMsPerSecond);
    const long peakReal = medianOf(real, &Sample::peakKb);
    const long peakBase = medianOf(baseline, &Sample::peakKb);
    std::printf("medians of %d rounds    program   baseline   ratio\n", rounds);
    std::printf("start-up (ms)        %9.1f %10.1f %7.3f   (target <= 1.2)\n", startupReal,
                startupBase, startupReal / startupBase);
    std::printf("idle cpu (ms/s)      %9.1f %10.1f %7.3f   (target <= 1.10 per frame)\n", cpuReal,
                cpuBase, cpuReal / cpuBase);
    std::printf("peak memory (kB)     %9ld %10ld %7.3f   (target <= 1.15)\n", peakReal, peakBase,
                double(peakReal) / double(peakBase));
    return 0;
}
