// Speed of the toolkit's operations on an 8-bit radiograph (1,600 x 1,200)
// and a panoramic (2,900 x 1,400), beside the same operations in
// ImageMagick (Magick++, with its own threads and with one) and in Pillow
// (timed inside Python by pillow_timings.py). Every library works on an
// image already in memory; the report ends with the ratios (their time /
// ours: above 1 means the toolkit is faster).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dibkit/dibkit.h"
#include "packed_dib.h"

#if DIBKIT_HAVE_MAGICK
#include <Magick++.h>
#endif

// Times the toolkit's image operations on two synthetic pictures and prints them beside
// ImageMagick and Pillow. The main function fills the shared g_pictures first, because the timing
// functions, the ImageMagick copies and the raw files for Pillow all draw on it. It then registers
// one benchmark per library, picture and operation, and a Collector gathers the results by name
// while they run. Pillow is timed afterwards in a child process, and print_comparison joins the
// timings through their common "picture/operation" keys.
extern char** environ;

namespace {

// One image in two forms with the same pixels: grey is what ImageMagick and Pillow are given, dib
// is what the toolkit works on.
struct Picture {
    const char* name;
    int width, height;
    // Allocated by make_pictures and freed at the end of main; benchmarks that change pixels must
    // use a clone, since later ones read this block again.
    HGLOBAL dib = nullptr;
    std::vector<std::uint8_t> grey; // rows without padding, storage order
};

std::array<Picture, 2> g_pictures = {{{"radiograph", 1600, 1200}, {"panoramic", 2900, 1400}}};

// These names select the branch in run_dibkit and run_magick and also form the report keys, so the
// Pillow script has to print the same ones. A name without a branch would time an empty loop.
const char* const kOperations[] = {"quarter_turn", "mirror",  "bicubic_1024x768", "bicubic_2x",
                                   "sinc_25pct",   "unsharp", "box_blur",         "equalise"};

// A synthetic radiograph: smooth anatomy-like shading, a few bright
// restorations and sensor noise.
std::uint8_t synthetic_level(int x, int y, int w, int h) {
    const double u = double(x) / w, v = double(y) / h;
    // The shading stays between 60 and 190: the sine product is scaled to 0..1, giving at most 90,
    // and the last term adds up to 40 towards the last row.
    double level = 60 + 90 * (0.5 + 0.5 * std::sin(u * 11.0) * std::cos(v * 7.0)) + 40 * v;
    // Nine columns by three rows of bright patches. At 1600 x 1200 each is about 32 pixels wide
    // (0.18 / 9 of the width) and 120 high (0.3 / 3 of the height).
    if (std::fmod(u * 9.0, 1.0) < 0.18 && std::fmod(v * 3.0, 1.0) < 0.3) level += 70;
    // The noise is a hash of the coordinates, with unsigned wrap-around intended, so every run
    // measures the same picture.
    std::uint32_t n = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u;
    n ^= n >> 13;
    n *= 0x5bd1e995u;
    // Four hash bits give 0..15; subtracting 7.5 centres the noise on zero.
    level += double((n >> 24) & 15) - 7.5;
    // A patch on bright shading can pass 255 (190 + 70 + 7.5), and converting an out-of-range
    // double to a byte is undefined, hence the clamp.
    return std::uint8_t(std::clamp(level, 0.0, 255.0));
}

void make_pictures() {
    for (auto& p : g_pictures) {
        p.grey.resize(std::size_t(p.width) * p.height);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                p.grey[std::size_t(y) * p.width + x] = synthetic_level(x, y, p.width, p.height);
        p.dib = NewDib(p.width, p.height, 8);
        BYTE* bits = LockDibBits(p.dib);
        const auto stride = packed_dib::row_stride(p.width, 8);
        // Copied row by row because the bitmap's rows start a stride apart, while those in grey
        // follow each other directly.
        for (int y = 0; y < p.height; ++y)
            std::memcpy(bits + y * stride, &p.grey[std::size_t(y) * p.width], p.width);
        UnlockDib(p.dib);
    }
}

// Accepts null so that a routine's result can be passed straight in, even when it made no block.
void free_block(HGLOBAL h) {
    if (h) GlobalFree(h);
}

// ---------------------------------------------------------------- toolkit

void run_dibkit(benchmark::State& state, const Picture& p, const std::string& op) {
    HGLOBAL work = CloneDib(p.dib); // in-place operations work on their own copy
    std::array<BYTE, 256> table{};
    // Puts back the identity table, so that each EqualizeLut call starts from the same contents
    // instead of the previous result.
    const auto reset_table = [&] {
        for (int i = 0; i < 256; ++i) table[i] = BYTE(i);
    };
    for (auto _ : state) {
        if (op == "quarter_turn") {
            free_block(RotateDibCounterClockwise(p.dib));
        } else if (op == "mirror") {
            MirrorDib(work);
        } else if (op == "bicubic_1024x768") {
            // Creating and freeing the target is timed too, as it is for the operations that
            // return a new block.
            HGLOBAL t = NewDib(1024, 768, 8);
            ResampleBicubic(p.dib, t);
            free_block(t);
        } else if (op == "bicubic_2x") {
            free_block(ResizeDib(p.dib, 2 * p.width, 2 * p.height));
        } else if (op == "sinc_25pct") {
            // Both widths and heights divide by 4 exactly (1600 x 1200 gives 400 x 300), so the
            // two axes shrink by the same factor.
            free_block(ResizeDib(p.dib, p.width / 4, p.height / 4));
        } else if (op == "unsharp") {
            UnsharpDib(work, 6);
        } else if (op == "box_blur") {
            free_block(BoxBlurDib(p.dib, 3));
        } else if (op == "equalise_table") {
            reset_table();
            EqualizeLut(p.dib, table.data());
            // Makes the table count as used, so the compiler cannot drop the work that fills it.
            benchmark::DoNotOptimize(table);
        } else if (op == "equalise") {
            // The table, then the pixels rewritten through it, as the other
            // libraries do (the workstation itself only draws through it).
            reset_table();
            EqualizeLut(work, table.data());
            BYTE* bits = LockDibBits(work);
            // Counts whole strides, so any padding bytes are mapped along with the pixels.
            const std::size_t size = packed_dib::row_stride(p.width, 8) * std::size_t(p.height);
            std::size_t i = 0;
            for (; i + 8 <= size; i += 8) {
                std::uint64_t v;
                // memcpy reads eight bytes as one word without breaking alignment or aliasing
                // rules.
                std::memcpy(&v, bits + i, 8);
                std::uint64_t mapped = 0;
                // Each byte is looked up and put back at its own position: for b = 2, bits 16 to
                // 23 are replaced by their table entry. The result therefore does not depend on
                // the machine's byte order.
                for (int b = 0; b < 8; ++b)
                    mapped |= std::uint64_t(table[(v >> (8 * b)) & 255]) << (8 * b);
                std::memcpy(bits + i, &mapped, 8);
            }
            // Handles the last one to seven bytes when the size is not a multiple of 8.
            for (; i < size; ++i) bits[i] = table[bits[i]];
            UnlockDib(work);
        }
    }
    free_block(work);
}

// ----------------------------------------------------------- ImageMagick

#if DIBKIT_HAVE_MAGICK
std::map<std::string, Magick::Image> g_magick;
// A 7 x 7 mean as a convolution (ImageMagick's mean statistic sorts, and is
// far slower than this).
const std::array<double, 49> g_box_kernel = [] {
    // 49 equal weights that sum to 1, so the mean brightness is kept.
    std::array<double, 49> k{};
    k.fill(1.0 / 49.0);
    return k;
}();

void run_magick(benchmark::State& state, const Picture& p, const std::string& op,
                unsigned threads) {
    namespace mc = MagickCore;
    // The limit holds for the whole process and outlasts this call, so every run sets its own
    // before any work.
    mc::SetMagickResourceLimit(mc::ThreadResource, threads);
    // Borrowed from the image in g_magick, which must stay in the map while benchmarks run.
    const mc::Image* image = g_magick.at(p.name).constImage();
    mc::ExceptionInfo* exception = mc::AcquireExceptionInfo();
    // EqualizeImage overwrites its argument, so it gets this copy; the other operations read the
    // shared image and return a new one.
    mc::Image* in_place = mc::CloneImage(image, 0, 0, mc::MagickTrue, exception);
    for (auto _ : state) {
        mc::Image* out = nullptr;
        // ImageMagick turns clockwise, so 270 degrees matches the toolkit's counter-clockwise
        // quarter turn.
        if (op == "quarter_turn")
            out = mc::RotateImage(image, 270, exception);
        else if (op == "mirror")
            out = mc::FlopImage(image, exception);
        else if (op == "bicubic_1024x768")
            out = mc::ResizeImage(image, 1024, 768, mc::CatromFilter, 1.0, exception);
        else if (op == "bicubic_2x")
            out =
                mc::ResizeImage(image, 2 * p.width, 2 * p.height, mc::CatromFilter, 1.0, exception);
        else if (op == "sinc_25pct")
            out = mc::ResizeImage(image, p.width / 4, p.height / 4, mc::LanczosFilter, 1.0,
                                  exception);
        else if (op == "unsharp")
            out = mc::UnsharpMaskImage(image, 6, 3, 1.33, 0, exception);
        else if (op == "box_blur")
            out = mc::ConvolveImage(image, 7, g_box_kernel.data(), exception);
        else if (op == "equalise")
            mc::EqualizeImage(in_place);
        // Freed inside the timed loop, as run_dibkit does with its results. It stays null for
        // equalise, which returns no image.
        if (out) mc::DestroyImage(out);
    }
    mc::DestroyImage(in_place);
    mc::DestroyExceptionInfo(exception);
}
#endif

// ------------------------------------------------------------- reporting

class Collector : public benchmark::ConsoleReporter {
  public:
    // Milliseconds per call by benchmark name, such as "dibkit/radiograph/mirror"; complete once
    // RunSpecifiedBenchmarks returns.
    std::map<std::string, double> milliseconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Keeps measured runs only: aggregates such as mean or median, and failed runs, would
            // otherwise be stored as timings.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            std::string name = run.benchmark_name();
            // UseRealTime adds this suffix to the name; without the cut, the lookups in
            // print_comparison would find nothing.
            if (const auto cut = name.find("/real_time"); cut != std::string::npos) name.erase(cut);
            // Converts from the run's own unit: 2500 microseconds x 1,000 / 1,000,000 gives 2.5
            // ms.
            milliseconds[name] = run.GetAdjustedRealTime() *
                                 benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                                 benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        // The base class still prints the usual console lines.
        ConsoleReporter::ReportRuns(runs);
    }
};

std::string python_interpreter() {
    if (const char* chosen = std::getenv("DIBKIT_PYTHON")) return chosen;
    // Debian's interpreter, where python3-pil lives, before any other on PATH.
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Runs the Pillow script on the pictures (written as raw files) and returns
// its milliseconds per call, by "<picture>/<operation>".
std::map<std::string, double> pillow_timings(std::string& problem) {
    std::map<std::string, double> result;
    // A writable array, because mkdtemp replaces the X characters in place.
    char folder_template[] = "/tmp/dibkit_bench_XXXXXX";
    const char* folder = mkdtemp(folder_template);
    if (!folder) {
        problem = "no temporary folder";
        return result;
    }
    const char* script_env = std::getenv("DIBKIT_PILLOW_SCRIPT");
    const std::string script = script_env ? script_env : DIBKIT_PILLOW_SCRIPT;
    std::vector<std::string> args = {python_interpreter(), script};
    for (const auto& p : g_pictures) {
        const std::string path = std::string(folder) + "/" + p.name + ".raw";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the script starts.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(p.grey.data()), std::streamsize(p.grey.size()));
        // Four arguments per picture: name, width, height and path of the raw file.
        args.insert(args.end(), {p.name, std::to_string(p.width), std::to_string(p.height), path});
    }
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not change until the child has been
    // started.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) {
        problem = "no pipe";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to close its write end before reading; otherwise the pipe never reports end
    // of file and the loop below waits forever.
    close(out[1]);
    std::string text;
    if (spawned == 0) {
        char buffer[4096];
        // Read to the end before waitpid: a child blocked on a full pipe would never exit.
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, std::size_t(n));
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            problem = "the Pillow script failed (is python3-pil installed?)";
    } else {
        problem = std::string("cannot start ") + argv[0];
    }
    close(out[0]);
    // Only after the child has ended, since it reads the pictures from this folder.
    std::filesystem::remove_all(folder);

    std::istringstream lines(text);
    // Each pair is a key and its seconds, parted by white space; reading stops at the first pair
    // that does not parse.
    std::string key;
    double seconds = 0;
    while (lines >> key >> seconds) result[key] = seconds * 1000.0;
    return result;
}

void print_comparison(const std::map<std::string, double>& ours,
                      const std::map<std::string, double>& pillow,
                      const std::string& pillow_problem) {
    const auto find = [](const std::map<std::string, double>& m, const std::string& k) {
        const auto it = m.find(k);
        // -1 marks a missing timing, which cell prints as a dash.
        return it == m.end() ? -1.0 : it->second;
    };
    const auto cell = [](double theirs, double mine) {
        char text[48];
        if (theirs < 0)
            std::snprintf(text, sizeof text, "%20s", "-");
        else
            std::snprintf(text, sizeof text, "%10.3f (x%6.2f)", theirs, theirs / mine);
        return std::string(text);
    };
    std::printf(
        "\nMilliseconds per call (ratio = their time / dibkit's; above 1: dibkit is faster)\n");
    std::printf("%-28s %10s %20s %20s %20s\n", "operation", "dibkit", "Magick++",
                "Magick++ 1 thread", "Pillow");
    for (const auto& p : g_pictures) {
        for (const char* op : kOperations) {
            const std::string key = std::string(p.name) + "/" + op;
            const double mine = find(ours, "dibkit/" + key);
            // Without a toolkit timing, for instance when a filter left it out, there is nothing
            // to divide by, so the row is skipped.
            if (mine <= 0) continue;
            std::printf("%-28s %10.3f %s %s %s\n", key.c_str(), mine,
                        cell(find(ours, "magick/" + key), mine).c_str(),
                        cell(find(ours, "magick_1thread/" + key), mine).c_str(),
                        cell(find(pillow, key), mine).c_str());
        }
        const std::string table_key = std::string("dibkit/") + p.name + "/equalise_table";
        if (const double t = find(ours, table_key); t > 0)
            std::printf("%-28s %10.3f   (the table alone, as the workstation uses it)\n",
                        (std::string(p.name) + "/equalise_table").c_str(), t);
    }
#if !DIBKIT_HAVE_MAGICK
    std::printf(
        "Magick++ was not found when this benchmark was configured: no ImageMagick timings.\n");
#endif
    if (!pillow_problem.empty()) std::printf("Pillow: %s\n", pillow_problem.c_str());
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    make_pictures();
#if DIBKIT_HAVE_MAGICK
    Magick::InitializeMagick(*argv);
    for (const auto& p : g_pictures) {
        Magick::Image image(std::size_t(p.width), std::size_t(p.height), "I", Magick::CharPixel,
                            p.grey.data());
        image.type(Magick::GrayscaleType);
        g_magick.emplace(p.name, image);
    }
    // Read before any benchmark runs, because the one-thread runs lower this same limit to 1.
    const unsigned magick_threads =
        unsigned(MagickCore::GetMagickResourceLimit(MagickCore::ThreadResource));
#endif

    for (const auto& p : g_pictures) {
        std::vector<std::string> ops(std::begin(kOperations), std::end(kOperations));
        // Timed for the toolkit alone, so it is kept out of kOperations and printed on a line of
        // its own.
        ops.push_back("equalise_table");
        for (const auto& op : ops) {
            benchmark::RegisterBenchmark(("dibkit/" + std::string(p.name) + "/" + op).c_str(),
                                         [&p, op](benchmark::State& s) { run_dibkit(s, p, op); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
#if DIBKIT_HAVE_MAGICK
        for (const char* op : kOperations) {
            const std::string name = std::string(p.name) + "/" + op;
            benchmark::RegisterBenchmark(("magick/" + name).c_str(),
                                         [&p, op, magick_threads](benchmark::State& s) {
                                             run_magick(s, p, op, magick_threads);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("magick_1thread/" + name).c_str(),
                                         [&p, op](benchmark::State& s) { run_magick(s, p, op, 1); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
#endif
    }

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::string pillow_problem;
    // Started after the other benchmarks have finished, so the processes do not compete for the
    // processor.
    const auto pillow = pillow_timings(pillow_problem);
    print_comparison(collector.milliseconds, pillow, pillow_problem);

#if DIBKIT_HAVE_MAGICK
    g_magick.clear();
#endif
    for (auto& p : g_pictures) free_block(p.dib);
    benchmark::Shutdown();
    return 0;
}
