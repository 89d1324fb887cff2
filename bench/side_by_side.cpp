// SPDX-License-Identifier: MIT
// The real window as a user runs it: each contestant is a process of its own on an X server
// of the benchmark's own (Xvfb, real X11 rendering), started and stopped by clicks, taking
// turns so that the machine's load falls on all alike. The program's CPU and the X server's
// are read from /proc over each turn.

#include "Bench.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Runs each window as a child process on a private X server and compares what they cost. Child
// carries a line protocol over pipes: a probe says ready, answers ok to speed and start, and
// answers stop with a line of figures. takeTurn puts readings of CPU time from /proc around one
// such run, summarize condenses turns into a Summary, and the print functions show it beside its
// targets. runSideBySide does this for the contestants in turn, while runMinimized watches one
// probe shown and then minimized. The server has to be up before a window starts and is ended
// after them.
extern char** environ;

namespace Bench {
namespace {

// Time on a CPU of every thread of a process, in ns; -1 once it is gone.
long long processCpuNs(pid_t pid)
{
    // The task directory holds one entry for each live thread, so the sum covers the threads alive
    // at this moment.
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = ::opendir(dir.c_str());
    if (!tasks)
        return -1;
    long long total = 0;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        // The first number in schedstat is the thread's time on a CPU in ns. A thread may end
        // between the directory read and this open; it is then skipped rather than failing the
        // whole reading.
        std::FILE* stat = std::fopen((dir + "/" + entry->d_name + "/schedstat").c_str(), "r");
        if (!stat)
            continue;
        long long ns = 0;
        if (std::fscanf(stat, "%lld", &ns) == 1)
            total += ns;
        std::fclose(stat);
    }
    ::closedir(tasks);
    return total;
}

// Sleeps the full time even when signals interrupt it: nanosleep writes the remainder back into
// left and the loop goes on from there. 2.5 becomes 2 s and 500000000 ns.
void sleepSeconds(double seconds)
{
    timespec left{time_t(seconds), long((seconds - double(time_t(seconds))) * 1e9)};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// A child process with its stdin and stdout on pipes.
class Child {
public:
    Child() = default;
    // Not copyable: two owners would close the same pipe ends and wait for the same process.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { finish(); }

    // Starts args[0], searched on PATH when it has no slash, with env as its entire environment.
    // The pipes are close-on-exec, so the child keeps only the copies made as its stdin and
    // stdout, and children started later do not hold them open. quiet sends stderr to /dev/null;
    // keepFd names one more descriptor that stays open under its own number. args must not be
    // empty.
    bool spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
               bool quiet, int keepFd = -1)
    {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (quiet)
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (keepFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, keepFd, keepFd); // clears its CLOEXEC
        // The pointers borrow the strings' own buffers, which outlive the call. Both lists must
        // end in a null pointer, as exec expects.
        std::vector<char*> argv, envp;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const int spawned =
            ::posix_spawnp(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
        // The child's ends are closed in this process as well. While out[1] stayed open here,
        // reading from a child that had died would never reach end of file.
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
        if (spawned != 0)
            pid_ = -1;
        return spawned == 0;
    }

    // True means that the pipe took the whole line, not that the child acted on it; a command that
    // has an answer is therefore followed by readLine.
    bool send(const std::string& line)
    {
        const std::string text = line + "\n";
        return ::write(toChild_, text.data(), text.size()) == ssize_t(text.size());
    }

    // The next line the child writes, or "" when none comes in time.
    std::string readLine(int timeoutMs = 20000)
    {
        // One deadline covers all the reads of this call, so a child that writes a few bytes at a
        // time cannot stretch the wait.
        const long long deadline = Probe::monotonicNs() + timeoutMs * 1'000'000LL;
        for (;;) {
            if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                // What follows the newline stays for the next call: with "ok\nready\n" in the
                // buffer this call returns "ok" and the next returns "ready" without reading.
                buffer_.erase(0, end + 1);
                return line;
            }
            // Rounded down to whole milliseconds, so less than 1 ms left already counts as
            // expired.
            const long long left = (deadline - Probe::monotonicNs()) / 1'000'000;
            pollfd readable{fromChild_, POLLIN, 0};
            if (left <= 0 || ::poll(&readable, 1, int(left)) <= 0)
                return {};
            char chunk[512];
            const ssize_t got = ::read(fromChild_, chunk, sizeof chunk);
            // 0 is end of file: the child has closed its stdout or ended. Bytes that came without
            // a newline stay in the buffer and are not returned.
            if (got <= 0)
                return {};
            buffer_.append(chunk, std::size_t(got));
        }
    }

    // Ends the child: by its own means if it listens, else by its id.
    void finish()
    {
        // Without a running child there is nothing to end, so an explicit call followed by the
        // destructor does the work once.
        if (pid_ <= 0)
            return;
        ::close(toChild_);
        ::close(fromChild_);
        // Closing its stdin has told the child that no more commands come. It then gets about 2 s,
        // 100 looks 20 ms apart, with SIGTERM after about 0.4 s and SIGKILL at the end. The last
        // waitpid blocks, so the child is reaped and leaves no zombie.
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            if (i == 20)
                ::kill(pid_, SIGTERM);
            sleepSeconds(0.02);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    pid_t pid() const { return pid_; }

private:
    // Positive only while there is a child to wait for.
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    // Bytes read from the child but not yet handed out as a line.
    std::string buffer_;
};

// One run from start to stop. ok stays false when an answer is missing or the report does not
// parse, and the other fields then mean nothing. grown and the behind figures are in units of n,
// which summarize divides by the step.
struct Turn {
    bool ok = false;
    double seconds = 0;
    long long grown = 0, periods = 0, behindStop = 0, behindPaintMax = 0, paints = 0;
    double programCpu = 0, serverCpu = 0; // share of one core
};

// An empty failure means that the child can be talked to. Once it holds a text, the contestant
// still gets a failed Turn for each round, so that index i is the same round in every list, as
// pairedRange needs.
struct Contestant {
    const char* name;
    std::string path;
    std::unique_ptr<Child> child;
    std::vector<Turn> turns; // at step 1
    std::string failure;
    bool wakesOnly = false; // its timer wakes, nothing ticks: n stays where it is
};

// Sets the speed, lets the child count for the given time and returns its report together with the
// CPU shares. speed is an index into kSpeeds. Each early return hands back a turn with ok still
// false.
Turn takeTurn(Contestant& c, pid_t server, int speed, double seconds)
{
    Turn turn;
    const Speed& s = kSpeeds[speed];
    if (!c.child->send("speed " + std::to_string(speed) + " " + std::to_string(s.step)) ||
        c.child->readLine() != "ok")
        return turn;
    sleepSeconds(0.2); // the option's repaint is not part of the turn
    // The CPU counters are read before t0 here and after t1 below, so the shares cover the sleep
    // and also the start and stop exchanges around it.
    const long long program0 = processCpuNs(c.child->pid());
    const long long server0 = processCpuNs(server);
    const long long t0 = Probe::monotonicNs();
    if (!c.child->send("start") || c.child->readLine() != "ok")
        return turn;
    sleepSeconds(seconds);
    if (!c.child->send("stop"))
        return turn;
    const std::string report = c.child->readLine();
    const long long t1 = Probe::monotonicNs();
    const long long program1 = processCpuNs(c.child->pid());
    const long long server1 = processCpuNs(server);
    long long paintSum = 0, countedNs = 0;
    // All seven figures must be there in this order; the empty line of a timeout fails here too.
    // The counted time must be above 0 because summarize divides by it. paintSum is read only to
    // reach the figure behind it.
    if (std::sscanf(report.c_str(),
                    "grown=%lld periods=%lld elapsed_ns=%lld behind_stop=%lld "
                    "behind_paint_max=%lld behind_paint_sum=%lld paints=%lld",
                    &turn.grown, &turn.periods, &countedNs, &turn.behindStop, &turn.behindPaintMax,
                    &paintSum, &turn.paints) != 7 ||
        countedNs <= 0)
        return turn;
    turn.ok = program0 >= 0 && program1 >= 0;
    // The rate over the time the window counted, from its start click to its stop click; the
    // CPU over the whole turn as seen from here.
    turn.seconds = double(countedNs) / 1e9;
    // Nanoseconds over nanoseconds: 30 ms of CPU in a turn of 1 s gives 0.03, printed as 3.00 %.
    // Several busy threads can bring it above 1.
    turn.programCpu = double(program1 - program0) / double(t1 - t0);
    turn.serverCpu = double(server1 - server0) / double(t1 - t0);
    return turn;
}

// Averages over the good turns, and extremes for the behind figures. With good at 0 the rest is
// unset, so the print functions test it first.
struct Summary {
    int good = 0;
    double ticksPerSecond = 0, programCpu = 0, serverCpu = 0, paintsPerSecond = 0;
    long long behindPaintMax = 0, behindStopMin = 0, behindStopMax = 0;
};

// Behind figures are in steps.
Summary summarize(const std::vector<Turn>& turns, int step)
{
    // Shares are weighted by the counted time of their turn: 0.10 over 5 s and 0.20 over 15 s give
    // (0.5 + 3) / 20 = 0.175.
    Summary s;
    double seconds = 0, program = 0, server = 0;
    long long ticks = 0, paints = 0;
    for (const Turn& t : turns) {
        if (!t.ok)
            continue;
        seconds += t.seconds;
        // Every tick adds one step to n, so a growth of 50000 at step 10 is 5000 ticks.
        ticks += t.grown / step;
        program += t.programCpu * t.seconds;
        server += t.serverCpu * t.seconds;
        paints += t.paints;
        const long long stop = t.behindStop / step;
        s.behindPaintMax = std::max(s.behindPaintMax, t.behindPaintMax / step);
        // The first good turn sets both ends of the range; starting from 0 would hide a smallest
        // value above 0.
        s.behindStopMin = s.good ? std::min(s.behindStopMin, stop) : stop;
        s.behindStopMax = s.good ? std::max(s.behindStopMax, stop) : stop;
        ++s.good;
    }
    // Without a good turn seconds is 0, and the divisions below would have no meaning.
    if (s.good == 0)
        return s;
    s.ticksPerSecond = double(ticks) / seconds;
    s.programCpu = program / seconds;
    s.serverCpu = server / seconds;
    s.paintsPerSecond = double(paints) / seconds;
    return s;
}

// Starts an X server of the benchmark's own on a free display, wide enough for every window
// side by side (460 px apart); its number, or -1. It is the C++ twin of the tests' start_xvfb
// (tests/system/harness.sh, harness.py): Xvfb picks the display and writes its number
// (-displayfd) once it takes clients, and is stopped by its pid.
int startServer(Child& server, bool verbose)
{
    int display[2];
    if (::pipe2(display, O_CLOEXEC) != 0)
        return -1;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    const bool spawned = server.spawn({"Xvfb", "-displayfd", std::to_string(display[1]), "-screen",
                                       "0", "1900x300x24", "-nolisten", "tcp", "-noreset"},
                                      env, !verbose, display[1]);
    ::close(display[1]);
    // The number and its newline come in two writes: the pipe stays open until both are read,
    // since Xvfb ends itself ("Cannot write display number") when the second finds it closed.
    std::string text;
    const long long deadline = Probe::monotonicNs() + 10'000'000'000LL;
    while (spawned && text.find('\n') == std::string::npos) {
        const long long left = (deadline - Probe::monotonicNs()) / 1'000'000;
        pollfd readable{display[0], POLLIN, 0};
        char chunk[16];
        ssize_t got = 0;
        if (left <= 0 || ::poll(&readable, 1, int(left)) <= 0 ||
            (got = ::read(display[0], chunk, sizeof chunk)) <= 0)
            break;
        text.append(chunk, std::size_t(got));
    }
    ::close(display[0]);
    if (text.find('\n') == std::string::npos || text[0] < '0' || text[0] > '9')
        return -1;
    return std::atoi(text.c_str());
}

// The caller's environment without its display choices, then the benchmark's own. For display 7
// the list ends in DISPLAY=:7 and QT_QPA_PLATFORM=xcb.
std::vector<std::string> environmentFor(int display)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        // Searching backwards from position 0 can match only at the start, so each rfind is a
        // prefix test: a variable that merely contains DISPLAY= further on is kept.
        const std::string entry = *e;
        // Each window runs as its own design has it: no platform or shared-memory choice of
        // the caller's carries over.
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
            entry.rfind("QT_XCB_NO_MITSHM=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("DISPLAY=:" + std::to_string(display));
    env.push_back("QT_QPA_PLATFORM=xcb");
    return env;
}

// The ratio column is ticks per second against the 1000 periods of 1 ms, so 995.0 shows as 0.9950.
// With wakesOnly the columns that rest on n get dashes. A row with fewer good turns than rounds
// says so at its end.
void printRow(const char* name, const Summary& s, int rounds, bool wakesOnly = false)
{
    if (s.good == 0) {
        std::printf("  %-26s failed\n", name);
        return;
    }
    if (wakesOnly) {
        std::printf("  %-26s %8s  %6s  %6.2f %%  %6.2f %%   %6s  %10s  %6.1f\n", name, "-", "-",
                    s.programCpu * 100.0, s.serverCpu * 100.0, "-", "-", s.paintsPerSecond);
        return;
    }
    std::printf("  %-26s %8.1f  %6.4f  %6.2f %%  %6.2f %%   %6lld  %4lld..%-4lld  %6.1f", name,
                s.ticksPerSecond, s.ticksPerSecond / 1000.0, s.programCpu * 100.0,
                s.serverCpu * 100.0, s.behindPaintMax, s.behindStopMin, s.behindStopMax,
                s.paintsPerSecond);
    if (s.good < rounds)
        std::printf("  (%d of %d turns)", s.good, rounds);
    std::printf("\n");
}

// The ratios of two contestants' CPU turn by turn: each pair ran next to each other.
std::string pairedRange(const std::vector<Turn>& a, const std::vector<Turn>& b, double Turn::*field)
{
    // A pair counts only when both turns are good and the divisor is above 0. Ratios of 0.30, 0.42
    // and 0.35 give "0.300..0.420"; hi still at -1 means that no pair counted.
    double lo = 1e9, hi = -1;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (!a[i].ok || !b[i].ok || b[i].*field <= 0)
            continue;
        const double r = a[i].*field / (b[i].*field);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    if (hi < 0)
        return "-";
    char text[48];
    std::snprintf(text, sizeof text, "%.3f..%.3f", lo, hi);
    return text;
}

// Divides the averages and puts the range of the paired turns beside the result, which shows how
// far single rounds stray from it. A serverTarget of 0 leaves the X server out.
void printRatio(const char* what, const Contestant& a, const Summary& sa, const Contestant& b,
                const Summary& sb, double programTarget, double serverTarget)
{
    if (sa.good == 0 || sb.good == 0)
        return;
    const double program = sa.programCpu / sb.programCpu;
    const double server = sa.serverCpu / sb.serverCpu;
    std::printf("  %s: program CPU %.3f (turns %s) target <= %.2f %s", what, program,
                pairedRange(a.turns, b.turns, &Turn::programCpu).c_str(), programTarget,
                verdict(program <= programTarget));
    if (serverTarget > 0)
        std::printf("; X server %.3f (turns %s) target <= %.2f %s", server,
                    pairedRange(a.turns, b.turns, &Turn::serverCpu).c_str(), serverTarget,
                    verdict(server <= serverTarget));
    std::printf("\n");
}

// Wakes of a process's main thread so far: each time it was put back on a CPU.
long long mainThreadWakes(pid_t pid)
{
    // The main thread's id equals the process id, hence the same number twice in the path.
    const std::string path =
        "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status";
    std::FILE* status = std::fopen(path.c_str(), "r");
    if (!status)
        return -1;
    long long total = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        long long n = 0;
        // sscanf matches from the start of the line, so the nonvoluntary line fails the first
        // pattern and is counted once, by the second.
        if (std::sscanf(line, "voluntary_ctxt_switches: %lld", &n) == 1 ||
            std::sscanf(line, "nonvoluntary_ctxt_switches: %lld", &n) == 1)
            total += n;
    }
    std::fclose(status);
    return total;
}

// What a shell command on the benchmark's display prints, and whether it succeeded.
bool onDisplay(int display, const std::string& command, std::string* output = nullptr)
{
    // The line goes through a shell, where the assignment in front sets DISPLAY for this command
    // alone. The command is not quoted, so callers pass plain words. A program that is not
    // installed gives a nonzero status and counts as failed.
    const std::string line = "DISPLAY=:" + std::to_string(display) + " " + command + " 2>/dev/null";
    std::FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe)
        return false;
    char chunk[256];
    std::string text;
    // Reading to the end before pclose keeps the command from blocking on a full pipe.
    while (std::fgets(chunk, sizeof chunk, pipe))
        text += chunk;
    const int status = ::pclose(pipe);
    if (output)
        *output = text;
    return status == 0;
}

struct Idle {
    bool ok = false;
    double cpu = 0;   // share of one core
    double wakes = 0; // of the main thread, per second
};

// Reads both counters before and after a sleep of this process while the other runs on. 12 wakes
// in 20 s give 0.6 a second. A reading of -1 on either side leaves ok false.
Idle measureIdle(pid_t pid, double seconds)
{
    Idle m;
    const long long cpu0 = processCpuNs(pid), wakes0 = mainThreadWakes(pid);
    const long long t0 = Probe::monotonicNs();
    sleepSeconds(seconds);
    const long long cpu1 = processCpuNs(pid), wakes1 = mainThreadWakes(pid);
    const long long t1 = Probe::monotonicNs();
    m.ok = cpu0 >= 0 && cpu1 >= 0 && wakes0 >= 0 && wakes1 >= 0;
    m.cpu = double(cpu1 - cpu0) / double(t1 - t0);
    m.wakes = double(wakes1 - wakes0) * 1e9 / double(t1 - t0);
    return m;
}

} // namespace

// Order matters in the list built here: the program is first, the previous design second when
// there is one, and the plain port last. The ratios further down pick them by those places.
void runSideBySide(const Options& options)
{
    Child server;
    const int display = startServer(server, options.verbose);
    if (display < 0) {
        std::printf("Side by side under Xvfb: skipped, no X server could be started (Xvfb)\n\n");
        return;
    }
    // A path given as an option wins; otherwise a probe found beside this program is used, and
    // with neither the comparison is left out.
    std::string previous = options.previousDesign;
    if (previous.empty() && QFileInfo::exists(QString::fromStdString(
                              besideThisProgram("previous-design/eapprox-tick-probe"))))
        previous = besideThisProgram("previous-design/eapprox-tick-probe");

    std::vector<Contestant> contestants;
    contestants.push_back({"eapprox", besideThisProgram("eapprox-tick-probe"), nullptr, {}, {}});
    if (!previous.empty())
        contestants.push_back({"previous design", previous, nullptr, {}, {}});
    if (QFileInfo::exists(QString::fromStdString(besideThisProgram("eapprox-wake-floor"))))
        contestants.push_back({"its timer's wakes alone", besideThisProgram("eapprox-wake-floor"),
                               nullptr, {}, {}, true});
    contestants.push_back({"plain Qt port", besideThisProgram("plain-port"), nullptr, {}, {}});

    const std::vector<std::string> env = environmentFor(display);
    // Each window gets its left edge as an argument. Four of them stand at 0, 460, 920 and 1380,
    // and the last, 417 wide, ends at 1797 on a screen of 1900, so none covers another.
    int left = 0;
    for (Contestant& c : contestants) {
        c.child = std::make_unique<Child>();
        if (!c.child->spawn({c.path, std::to_string(left)}, env, !options.verbose) ||
            c.child->readLine() != "ready")
            c.failure = "did not show its window";
        left += 460;
    }

    // Turns at step 1, alternating; the order turns round each round.
    for (int round = 0; round < options.rounds; ++round)
        for (std::size_t k = 0; k < contestants.size(); ++k) {
            // The starting place moves on by one each round: four contestants run as 0 1 2 3, then
            // 1 2 3 0. No one of them keeps the first place of a round.
            Contestant& c = contestants[(k + std::size_t(round)) % contestants.size()];
            c.turns.push_back(c.failure.empty() ? takeTurn(c, server.pid(), 0, options.seconds)
                                                : Turn{});
        }
    // Every speed once for the program itself, for the count at each speed.
    std::vector<Summary> speeds;
    // A failed program still gets an entry for each speed, since the rows below read this list by
    // speed number.
    for (int speed = 0; speed < 4; ++speed)
        speeds.push_back(
            summarize({contestants[0].failure.empty()
                           ? takeTurn(contestants[0], server.pid(), speed, options.seconds)
                           : Turn{}},
                      kSpeeds[speed].step));
    // The windows are ended before their server, and before anything is printed.
    for (Contestant& c : contestants) {
        if (c.failure.empty())
            c.child->send("quit");
        c.child->finish();
    }
    server.finish();

    std::printf("Side by side under Xvfb (X11 rendering): step 1, %d turns of %.1f s each, "
                "alternating\n",
                options.rounds, options.seconds);
    std::printf("  (CPU: time on a CPU of all the process's threads per second of the turn, "
                "share of one core;\n   behind: elapsed 1 ms periods x step - n shown, in steps, "
                "the most at a paint and\n   the range at the stops)\n");
    std::printf("  window                      ticks/s  ratio   program   X server   behind: "
                "paint  stop       paints/s\n");
    // Filled in the order of contestants, so one index fits both lists.
    std::vector<Summary> summaries;
    for (const Contestant& c : contestants) {
        summaries.push_back(summarize(c.turns, 1));
        printRow(c.name, summaries.back(), options.rounds, c.wakesOnly);
        if (!c.failure.empty())
            std::printf("    %s: %s\n", c.path.c_str(), c.failure.c_str());
    }
    if (previous.empty())
        std::printf("  previous design: not built (make bench builds it from commit 6908fea)\n");
    else
        printRatio("eapprox / previous design", contestants[0], summaries[0], contestants[1],
                   summaries[1], 0.45, 0.9);
    printRatio("eapprox / plain Qt port", contestants[0], summaries[0], contestants.back(),
               summaries.back(), 0.07, 0);
    const auto floorAt = std::find_if(contestants.begin(), contestants.end(),
                                      [](const Contestant& c) { return c.wakesOnly; });
    if (floorAt != contestants.end()) {
        // The share of the yardstick that waking once a frame costs on this machine before the
        // program does anything, and what the ticks and the paints add to it.
        const std::size_t floor = std::size_t(floorAt - contestants.begin());
        // Example: wakes alone 0.010, the program 0.016 and the plain port 0.400 give 0.025 for
        // the wakes, and (0.016 - 0.010) / 0.400 = 0.015 for what the program adds.
        const Summary& f = summaries[floor];
        const Summary& plain = summaries.back();
        if (f.good && plain.good && summaries[0].good && plain.programCpu > 0)
            std::printf("  its timer's wakes alone / plain Qt port: program CPU %.3f (turns %s); "
                        "the ticks and the paints add %.3f\n",
                        f.programCpu / plain.programCpu,
                        pairedRange(contestants[floor].turns, contestants.back().turns,
                                    &Turn::programCpu)
                            .c_str(),
                        (summaries[0].programCpu - f.programCpu) / plain.programCpu);
    }
    std::printf("  eapprox at each speed, one turn each:\n");
    for (int speed = 0; speed < 4; ++speed) {
        char name[40];
        std::snprintf(name, sizeof name, "%s %s %d", kSpeeds[speed].option, kSpeeds[speed].label,
                      kSpeeds[speed].step);
        printRow(name, speeds[std::size_t(speed)], 1);
    }
    if (speeds[3].good && speeds[3].ticksPerSecond > 0)
        std::printf("  %s from 0 to the end of the count at the rate measured: %.3f s (1 ms "
                    "periods: %.3f s)\n",
                    kSpeeds[3].label, kTicksToTheEnd / speeds[3].ticksPerSecond,
                    kTicksToTheEnd / 1000.0);
    std::printf("\n");
    // Pushes the section out now, as the next one measures for a long time and a redirected stdout
    // would hold it back.
    std::fflush(stdout);
}

void runMinimized(const Options& options)
{
    // A minimized window shows nothing: it need only wake as often as keeping its ticks in order
    // needs. Measured on the program's window under a real window manager, which unmaps it.
    const double seconds = options.seconds * 4;
    std::printf("Minimized while counting (Xvfb + openbox, step 1, %.1f s shown, then %.1f s "
                "minimized)\n",
                seconds, seconds);
    Child server;
    const int display = startServer(server, options.verbose);
    const std::vector<std::string> env = environmentFor(display);
    Child manager, probe;
    std::string window;
    if (display < 0) {
        std::printf("  skipped: no X server could be started\n\n");
        return;
    }
    if (!manager.spawn({"openbox", "--sm-disable"}, env, true)) {
        std::printf("  skipped: openbox could not be started\n\n");
        return;
    }
    // A loaded machine starts a window manager in seconds, not in a moment. xprop says "no such
    // atom" with status 0 until it is there: only the window it names counts. The probe's
    // window, shown before the manager had taken the screen, was never exposed.
    if (!runUntil(
            [&] {
                std::string said;
                return onDisplay(display, "xprop -root _NET_SUPPORTING_WM_CHECK", &said) &&
                       said.find("window id #") != std::string::npos;
            },
            20000)) {
        std::printf("  failed: openbox did not take the screen within 20 s\n\n");
        return;
    }
    // Each step says what failed, so that a failed section can be told from a slow machine.
    const char* failed = nullptr;
    if (!probe.spawn({besideThisProgram("eapprox-tick-probe"), "0"}, env, !options.verbose) ||
        probe.readLine() != "ready")
        failed = "the probe did not start";
    else if (!probe.send("speed 0 1") || probe.readLine() != "ok")
        failed = "the probe took no speed";
    else if (!onDisplay(display,
                        "xdotool search --sync --onlyvisible --pid " +
                            std::to_string(probe.pid()),
                        &window))
        failed = "its window was not found on the display";
    else if (!probe.send("start") || probe.readLine() != "ok")
        failed = "the window did not count";
    if (failed) {
        std::printf("  failed: %s\n\n", failed);
        return;
    }
    window = window.substr(0, window.find('\n'));
    sleepSeconds(1);
    const Idle shown = measureIdle(probe.pid(), seconds);
    const bool minimized = onDisplay(display, "xdotool windowminimize --sync " + window);
    sleepSeconds(1);
    const Idle hidden = measureIdle(probe.pid(), seconds);
    const bool restored = onDisplay(display, "xdotool windowactivate --sync " + window);
    sleepSeconds(0.5);
    long long grown = 0, periods = 0, elapsed = 0, behind = -1;
    const bool stopped = probe.send("stop") &&
                         std::sscanf(probe.readLine().c_str(),
                                     "grown=%lld periods=%lld elapsed_ns=%lld behind_stop=%lld",
                                     &grown, &periods, &elapsed, &behind) == 4;
    probe.send("quit");
    probe.finish();
    manager.finish();
    server.finish();
    if (!shown.ok || !hidden.ok || !minimized || !restored || !stopped) {
        std::printf("  failed: %s\n\n", !minimized ? "the window was not minimized"
                                      : !restored  ? "the window was not restored"
                                                   : "no figures from the window");
        return;
    }
    std::printf("  shown       program CPU %6.3f %%, main thread wakes %6.1f/s\n",
                shown.cpu * 100.0, shown.wakes);
    std::printf("  minimized   program CPU %6.3f %%, main thread wakes %6.1f/s  target <= 2/s %s\n",
                hidden.cpu * 100.0, hidden.wakes, verdict(hidden.wakes <= 2.0));
    std::printf("  restored, then stopped: n grew %lld in %lld periods, %lld behind  target 0..1 "
                "%s\n\n",
                grown, periods, behind, verdict(behind >= 0 && behind <= 1));
    std::fflush(stdout);
}

} // namespace Bench
