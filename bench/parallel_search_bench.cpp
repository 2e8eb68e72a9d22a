// The parallel search in-process, without the printing of tavi-solve around it:
//   tavi-parallel-bench FILE THREADS [--kept MB] [--solutions N] [--format] [--repeat R] [--times] [--time-limit S]
// solves FILE by forward checking, first fail and growing order (the benchmark table's settings)
// for all solutions (or the first N) on THREADS threads, with at most MB megabytes of solutions
// held ahead of their turn (default: the search's own budget). --format builds the text of each
// solution as tavi-solve does and collects it as its writer does (throwing it away), the lines
// of solutions held for their turn built by idle threads as tavi-solve lets them, so that the
// output costs what printing costs. It prints, for the fastest of R runs: the wall time, the
// CPU time over the wall time (how many cores were busy), the counts, the branches, the most
// solutions held at once and the process's peak resident memory; and a digest of the solutions
// in order (of their text with --format), to compare the thread counts by. --times adds where
// each thread's time went (searching, exploring earlier branches while its own waited for room,
// passing solutions on, building lines, waiting for room, waiting for work, starting) and the
// processor time it got: shares that a loaded machine disturbs less than the wall time, though
// the clock read around every solution passed on slows the run a little. --time-limit stops
// each run after S seconds, as tavi-solve's does (for searches too long to finish).

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/csp.h"
#include "model/csp_exception.h"
#include "search/propagation_algorithm.h"
#include "search/search.h"
#include "search/solution_lines.h"
#include "search/solution_text_format.h"
#include "search/strategy_catalog.h"
#include "search/value_heuristic.h"
#include "search/variable_heuristic.h"

namespace {

// Folds every solution, in order, into one number (FNV-1a over the values); or, when the text
// is built, collects the lines as tavi-solve's writer does and folds the text (eight bytes at a
// time), the lines that threads built ahead of their turn included.
class DigestSink final : public SolutionSink, public SolutionLines {
public:
    explicit DigestSink(bool format) : format_(format) {}
    void begin(const std::vector<std::string>& names, bool) override {
        text_ = SolutionTextFormat(names);
        digest = kOffset;
        count = 0;
        bytes = 0;
        used_ = 0;
    }
    void accept(std::span<const std::int32_t> values) override {
        ++count;
        if (!format_) {
            for (std::int32_t value : values) digest = (digest ^ static_cast<std::uint32_t>(value)) * kPrime;
            return;
        }
        room(longestLine());
        used_ = static_cast<std::size_t>(writeLine(buffer_.data() + used_, values) - buffer_.data());
        foldIfFull();
    }
    bool takesLines() const override { return format_; }
    std::size_t longestLine() const override { return text_.longest() + 1; }
    char* writeLine(char* out, std::span<const std::int32_t> values) const override {
        char* end = text_.write(out, values);
        *end++ = '\n';
        return end;
    }
    void acceptLines(std::string_view text, std::size_t lines) override {
        count += lines;
        std::memcpy(room(text.size()), text.data(), text.size());
        used_ += text.size();
        foldIfFull();
    }
    // Folds what is left; once the search has ended.
    void finish() {
        fold();
        for (std::size_t i = 0; i < used_; ++i) digest = (digest ^ static_cast<unsigned char>(buffer_[i])) * kPrime;
        bytes += used_;
        used_ = 0;
    }

    std::uint64_t digest = kOffset;
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;

private:
    static constexpr std::uint64_t kOffset = 14695981039346656037ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    static constexpr std::size_t kBlock = 1 << 16;

    char* room(std::size_t size) {
        if (buffer_.size() < used_ + size) buffer_.resize(std::max(used_ + size, kBlock + size));
        return buffer_.data() + used_;
    }
    void foldIfFull() {
        if (used_ >= kBlock) fold();
    }
    // Folds the whole words collected, keeping the bytes after them: the digest does not
    // depend on how the text came in.
    void fold() {
        const std::size_t words = used_ / 8;
        for (std::size_t i = 0; i < words; ++i) {
            std::uint64_t word = 0;
            std::memcpy(&word, buffer_.data() + 8 * i, 8);
            digest = (digest ^ word) * kPrime;
        }
        bytes += 8 * words;
        std::memmove(buffer_.data(), buffer_.data() + 8 * words, used_ - 8 * words);
        used_ -= 8 * words;
    }

    bool format_;
    SolutionTextFormat text_;
    std::string buffer_;
    std::size_t used_ = 0;
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

int usage() {
    std::fprintf(stderr, "usage: tavi-parallel-bench FILE THREADS [--kept MB] [--solutions N] [--format] [--repeat R] "
                         "[--times] [--time-limit S]\n");
    return 2;
}

double seconds(std::chrono::nanoseconds time) { return std::chrono::duration<double>(time).count(); }

// One line per thread, then the sums: the seconds of each phase and its share of the thread's life.
void printTimes(const std::vector<ThreadTimes>& threads) {
    std::printf("thread  searching  helping  passing-on  lines  wait-room  wait-work  starting  |  life s  cpu s\n");
    ThreadTimes sum;
    auto row = [](const char* name, const ThreadTimes& t) {
        const double life = seconds(t.searching + t.helping + t.passingOn + t.buildingLines + t.waitingForRoom +
                                    t.waitingForWork + t.starting);
        auto share = [life](std::chrono::nanoseconds part) { return life > 0 ? 100 * seconds(part) / life : 0.0; };
        std::printf("%6s  %8.1f%%  %6.1f%%  %9.1f%%  %4.1f%%  %8.1f%%  %8.1f%%  %7.1f%%  |  %6.3f  %5.3f\n", name,
                    share(t.searching), share(t.helping), share(t.passingOn), share(t.buildingLines),
                    share(t.waitingForRoom), share(t.waitingForWork), share(t.starting), life, seconds(t.cpu));
    };
    for (std::size_t i = 0; i < threads.size(); ++i) {
        const ThreadTimes& t = threads[i];
        row(std::to_string(i).c_str(), t);
        sum.starting += t.starting;
        sum.searching += t.searching;
        sum.helping += t.helping;
        sum.passingOn += t.passingOn;
        sum.buildingLines += t.buildingLines;
        sum.waitingForRoom += t.waitingForRoom;
        sum.waitingForWork += t.waitingForWork;
        sum.cpu += t.cpu;
    }
    row("all", sum);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "tavi-parallel-bench: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    const unsigned threads = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    std::size_t kept = kDefaultKeptBudget;
    std::int32_t limit = -1;
    bool format = false;
    int repeat = 1;
    bool times = false;
    double timeLimit = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--format") {
            format = true;
        } else if (option == "--times") {
            times = true;
        } else if (i + 1 < argc && option == "--kept") {
            kept = static_cast<std::size_t>(std::strtod(argv[++i], nullptr) * (1 << 20));
        } else if (i + 1 < argc && option == "--solutions") {
            limit = static_cast<std::int32_t>(std::strtol(argv[++i], nullptr, 10));
        } else if (i + 1 < argc && option == "--time-limit") {
            timeLimit = std::strtod(argv[++i], nullptr);
        } else if (i + 1 < argc && option == "--repeat") {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            return usage();
        }
    }

    double bestWall = 0;
    double bestCpu = 0;
    SearchControl best;
    std::vector<ThreadTimes> bestTimes;
    DigestSink bestSink(false);
    for (int run = 0; run < repeat; ++run) {
        CSP problem;
        try {
            problem.parse(text.str());
        } catch (const VarException& error) {
            std::fprintf(stderr, "tavi-parallel-bench: %s\n", error.message().c_str());
            return 1;
        }
        const auto propagation = rowOf(propagationAlgorithms(), PropagationChoice::ForwardChecking).make();
        const auto variables = rowOf(variableOrderings(), VariableOrdering::FirstFail).make();
        const auto values = rowOf(valueOrderings(), ValueOrdering::Growing).make();
        problem.propagation = propagation.get();
        problem.variableHeuristic = variables.get();
        problem.valueHeuristic = values.get();
        problem.solutionLimit = limit;
        DigestSink sink(format);
        SearchControl control;
        control.sink = &sink;
        control.threads = threads;
        control.keptBudget = kept;
        std::vector<ThreadTimes> threadTimes;
        if (times) control.threadTimes = &threadTimes;
        const double cpuBefore = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (timeLimit > 0) {
            control.deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double>(timeLimit));
        }
        try {
            searchByPropagation(problem, control);
        } catch (const SearchStopped&) {
            std::printf("stopped by the time limit\n");
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sink.finish();
        const double cpu = cpuSeconds() - cpuBefore;
        if (run == 0 || wall < bestWall) {
            bestWall = wall;
            bestCpu = cpu;
            best = control;
            best.threadTimes = nullptr;
            bestTimes = threadTimes;
            bestSink = sink;
        }
    }
    const SearchStatistics& s = best.statistics;
    std::printf("threads %u  wall %.4f s  cpu %.3f s  busy %.2f cores  solutions %llu  digest %016llx\n", threads, bestWall,
                bestCpu, bestCpu / bestWall, static_cast<unsigned long long>(best.solutions),
                static_cast<unsigned long long>(bestSink.digest));
    std::printf("nodes %llu  failures %llu  checks %llu  removals %llu  depth %llu\n",
                static_cast<unsigned long long>(s.nodes), static_cast<unsigned long long>(s.failures),
                static_cast<unsigned long long>(s.checks), static_cast<unsigned long long>(s.removals),
                static_cast<unsigned long long>(s.depth));
    std::printf("branches %llu  threads started %u  most kept %llu  peak %.1f MB\n",
                static_cast<unsigned long long>(best.branches), best.threadsStarted,
                static_cast<unsigned long long>(best.mostKept), peakMegabytes());
    if (times && !bestTimes.empty()) printTimes(bestTimes);  // none: the search stayed on one thread
    return 0;
}
