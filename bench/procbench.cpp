// Measures one run of a program from outside and prints it as one row:
// start-up to the first presented frame and the CPU it took, CPU per
// presented frame at idle, peak memory and the time from each left button
// press to its count line on the console. scripts/bench.sh runs the rounds,
// alternating programs, and summarises the rows.
//
// Start-up ends when the window is mapped and shows both a light grey
// layout margin and the black viewport next to it, read back from the X
// server: the first frame that composed the viewport. Frames at idle are
// counted from the X server's damage reports on the window, CPU from
// /proc. The window size is set with the toolkit's own -geometry option.
//
//   procbench [--seconds S] [--size WxH] [--clicks N] [--click-delay MS] PROGRAM TITLE
//
// The row: start-up ms, CPU to the first frame ms, CPU ms per second at
// idle, presented frames per second, CPU ms per presented frame, peak
// resident kB, then the milliseconds of each click, separated by tabs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Options
{
    double seconds = 5;
    std::string size;
    int clicks = 4;
    double clickDelayMs = 1000;
};

struct Sample
{
    double startupMs = 0;
    double startupCpuMs = 0;
    double cpuMsPerSecond = 0;
    double framesPerSecond = 0;
    double cpuMsPerFrame = 0;
    double peakKb = 0;
    std::vector<double> clickMs;
};

// The programs' windows come and go while they are looked at: a toolkit
// creates and destroys short-lived windows of its own at start-up, and any
// window may go between two requests about it. Such an error fails that
// request; Xlib's default handler would end procbench instead.
struct XErrorRecord
{
    bool any = false;
    unsigned long serial = 0;
    XErrorEvent last{};
} xErrors;

int recordXError(Display *, XErrorEvent *error)
{
    xErrors.any = true;
    xErrors.serial = error->serial;
    xErrors.last = *error;
    return 0;
}

// Whether a request sent since serial (NextRequest before it) failed; waits
// until the server has handled them all, since requests without a reply
// report their errors late.
bool failedSince(Display *display, unsigned long serial)
{
    XSync(display, False);
    return xErrors.any && xErrors.serial >= serial;
}

std::string lastXError(Display *display)
{
    if (!xErrors.any) {
        return "none";
    }
    char text[256] = {};
    XGetErrorText(display, xErrors.last.error_code, text, sizeof text);
    return std::string(text) + " from request " + std::to_string(xErrors.last.request_code);
}

struct Child
{
    pid_t pid = -1;
    int output = -1; // read end of the child's standard output
    std::string written;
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

// The CPU time of all the process's threads so far, to the nanosecond: on a
// loaded machine the time to a first frame says little, and the clock ticks
// of /proc/<pid>/stat are too coarse for a start-up.
double threadsCpuMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *directory = opendir(tasks.c_str());
    if (!directory) {
        return 0;
    }
    double ns = 0;
    while (const dirent *entry = readdir(directory)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream file(tasks + "/" + entry->d_name + "/schedstat");
        double onCpuNs = 0;
        if (file >> onCpuNs) {
            ns += onCpuNs;
        }
    }
    closedir(directory);
    return ns / 1e6;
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

Child startProgram(const std::string &program, const std::string &size)
{
    Child child;
    int ends[2];
    if (pipe(ends) != 0) {
        return child;
    }
    const pid_t parent = getpid();
    child.pid = fork();
    if (child.pid == 0) {
        // Whatever ends procbench ends the program too: left behind, it would
        // keep drawing on the server and hold the output of whoever ran us.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
        const std::string geometry = size + "+0+0";
        if (size.empty()) {
            execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        } else {
            execl(program.c_str(), program.c_str(), "-geometry", geometry.c_str(),
                  static_cast<char *>(nullptr));
        }
        _exit(127);
    }
    close(ends[1]);
    child.output = ends[0];
    fcntl(child.output, F_SETFL, fcntl(child.output, F_GETFL) | O_NONBLOCK);
    return child;
}

// Asks the program to end, as a session would, and kills it if it has not
// within a few seconds.
void stopProgram(Child &child)
{
    kill(child.pid, SIGTERM);
    const Clock::time_point asked = Clock::now();
    while (waitpid(child.pid, nullptr, WNOHANG) == 0) {
        if (msSince(asked) > 5000) {
            std::fprintf(stderr, "procbench: the program outlived SIGTERM by 5 s; killing it\n");
            kill(child.pid, SIGKILL);
            waitpid(child.pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(child.output);
}

// Waits until the child has written one more line than before, or gives up.
bool waitForLine(Child &child, int timeoutMs)
{
    const auto lines = std::count(child.written.begin(), child.written.end(), '\n');
    const Clock::time_point start = Clock::now();
    while (msSince(start) < timeoutMs) {
        pollfd readable{child.output, POLLIN, 0};
        if (poll(&readable, 1, 100) <= 0) {
            continue;
        }
        char chunk[4096];
        const ssize_t count = read(child.output, chunk, sizeof chunk);
        if (count <= 0) {
            return false;
        }
        child.written.append(chunk, std::size_t(count));
        if (std::count(child.written.begin(), child.written.end(), '\n') > lines) {
            return true;
        }
    }
    return false;
}

// A left click well inside the viewport, in the empty lower left quarter of
// the view; the time from the press to the count line, or -1.
double clickMs(Display *display, Window window, Child &child)
{
    XWindowAttributes attributes;
    int rootX = 0;
    int rootY = 0;
    Window ignored = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 4,
                               attributes.height * 4 / 5, &rootX, &rootY, &ignored)) {
        return -1;
    }
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, 0);
    XSync(display, False);

    const Clock::time_point press = Clock::now();
    XTestFakeButtonEvent(display, 1, True, 0);
    XFlush(display);
    const bool answered = waitForLine(child, 10000);
    const double elapsed = msSince(press);
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, False);
    return answered ? elapsed : -1;
}

// Presented frames, one per burst of damage on the window: a large frame
// may reach the server in several requests. -1 if the window went.
int countFrames(Display *display, Window window, int damageEvent, double seconds)
{
    const unsigned long serial = NextRequest(display);
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    if (failedSince(display, serial)) {
        return -1;
    }
    int frames = 0;
    Clock::time_point lastDamage = Clock::now() - std::chrono::seconds(1);
    const Clock::time_point start = Clock::now();
    while (msSince(start) < seconds * 1000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damageEvent + XDamageNotify) {
                continue;
            }
            XDamageSubtract(display, damage, None, None);
            if (msSince(lastDamage) > 3) {
                ++frames;
            }
            lastDamage = Clock::now();
        }
        pollfd readable{ConnectionNumber(display), POLLIN, 0};
        poll(&readable, 1, 1);
    }
    XDamageDestroy(display, damage);
    XSync(display, False);
    return frames;
}

// Empty when every phase worked; otherwise what failed.
std::string measure(Display *display, int damageEvent, const std::string &program,
                    const std::string &title, const Options &options, Sample &sample)
{
    const Clock::time_point start = Clock::now();
    Child child = startProgram(program, options.size);
    if (child.pid < 0) {
        return "could not be started";
    }
    Window window = 0;
    bool presented = false;
    while (msSince(start) < 30000) {
        window = findWindow(display, DefaultRootWindow(display), title);
        if (window && firstFramePresented(display, window)) {
            presented = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sample.startupMs = msSince(start);
    sample.startupCpuMs = threadsCpuMs(child.pid);

    std::string failure = presented ? "" : "showed no frame within 30 s";
    if (presented) {
        // Every program waits alike, whether it is clicked or not.
        std::this_thread::sleep_for(
            std::chrono::duration<double, std::milli>(options.clickDelayMs));
        for (int click = 0; click < options.clicks; ++click) {
            const double ms = clickMs(display, window, child);
            if (ms < 0 && failure.empty()) {
                failure = "answered no click within 10 s";
            }
            sample.clickMs.push_back(ms);
            // Apart enough not to make a double click.
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
        }

        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double cpuBefore = cpuMs(child.pid);
        const Clock::time_point idleStart = Clock::now();
        const int frames = countFrames(display, window, damageEvent, options.seconds);
        const double cpuAfter = cpuMs(child.pid);
        const double idle = msSince(idleStart) / 1000;
        if (frames < 0 && failure.empty()) {
            failure = "lost its window before the idle phase";
        }
        sample.cpuMsPerSecond = (cpuAfter - cpuBefore) / idle;
        sample.framesPerSecond = std::max(frames, 0) / idle;
        sample.cpuMsPerFrame = frames > 0 ? (cpuAfter - cpuBefore) / frames : 0;
        sample.peakKb = double(peakKb(child.pid));
    }
    stopProgram(child);
    // The server destroys the window when it reads the closed connection,
    // some time later; a next start must not take it for its own.
    const Clock::time_point end = Clock::now();
    while (findWindow(display, DefaultRootWindow(display), title)) {
        if (msSince(end) > 5000) {
            return failure.empty() ? "left its window on the screen for 5 s after it ended"
                                   : failure;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return failure;
}

bool parse(int argc, char *argv[], Options &options, std::vector<std::string> &positional)
{
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--seconds") && hasValue) {
            options.seconds = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--size") && hasValue) {
            options.size = argv[++i];
        } else if (!std::strcmp(argv[i], "--clicks") && hasValue) {
            options.clicks = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--click-delay") && hasValue) {
            options.clickDelayMs = std::atof(argv[++i]);
        } else {
            positional.push_back(argv[i]);
        }
    }
    return positional.size() == 2 && options.clicks >= 0;
}

} // namespace

int main(int argc, char *argv[])
{
    Options options;
    std::vector<std::string> positional;
    if (!parse(argc, argv, options, positional)) {
        std::fprintf(stderr, "usage: procbench [--seconds S] [--size WxH] [--clicks N] "
                             "[--click-delay MS] PROGRAM TITLE\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "procbench: no X display\n");
        return 1;
    }
    XSetErrorHandler(recordXError);
    int damageEvent = 0;
    int damageError = 0;
    int xtestEvent = 0;
    int xtestError = 0;
    int major = 0;
    int minor = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor)) {
        std::fprintf(stderr, "procbench: the X server lacks DAMAGE or XTEST\n");
        return 1;
    }

    Sample sample;
    const std::string &program = positional[0];
    const std::string failure =
        measure(display, damageEvent, program, positional[1], options, sample);
    if (!failure.empty()) {
        std::fprintf(stderr, "procbench: %s %s (last X error: %s)\n", program.c_str(),
                     failure.c_str(), lastXError(display).c_str());
        return 1;
    }
    XCloseDisplay(display);
    std::printf("%.1f\t%.1f\t%.1f\t%.2f\t%.3f\t%.0f", sample.startupMs, sample.startupCpuMs,
                sample.cpuMsPerSecond, sample.framesPerSecond, sample.cpuMsPerFrame, sample.peakKb);
    for (const double ms : sample.clickMs) {
        std::printf("\t%.3f", ms);
    }
    std::printf("\n");
    return 0;
}
