// SPDX-License-Identifier: MIT
// Start-up and bridge figures of the desktop window, under Xvfb.
//
// First paint: from just before starting `vorlith` to the moment its page (the boot splash, or the
// interface if the splash is already fading) first shows on the screen, beside a minimal GTK + WebKitGTK
// window painting a page of the splash colour, measured the same way in the same run. Round trip: a trivial
// synchronous command page -> native -> page, beside a fetch of a tiny embedded file through the same scheme.
// Targets: first paint within 1.15x of the reference, round trip within 0.5x of the fetch.
//
//   bench_startup                 runs everything and prints the figures
//   bench_startup --reference     the minimal window (started by the run)
//   bench_startup --round-trip    the desktop window with the bench page (started by the run)
#include "core/dispatch.hpp"
#include "platform/gtk/application.hpp"
#include "support/gui/desktop_window.hpp"
#include "support/process.hpp"
#include "support/timing.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fmt/format.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vorlith;
using bench::median;
using Clock = std::chrono::steady_clock;

constexpr int paint_runs = 15;
constexpr unsigned long splash_pixel = 0x0b0d10;
constexpr int probe_x = 5;
constexpr int probe_y = 5;
constexpr auto paint_limit = std::chrono::seconds(60);
constexpr double target_paint_ratio = 1.15;
constexpr double target_round_trip_ratio = 0.5;
constexpr const char* reference_page =
    "<!doctype html><html><body style=\"margin:0;background:#0b0d10\"></body></html>";

/// True for the dark pixels of the page: the splash (#0b0d10), the interface behind it, or any mix of the
/// two while the splash fades. The empty root window is black too, so it counts only after the window's
/// own light background has shown.
bool is_page_pixel(unsigned long pixel, bool window_shown) {
    constexpr unsigned long dark_channel = 0x40;
    const bool dark = ((pixel >> 16) & 0xff) < dark_channel && ((pixel >> 8) & 0xff) < dark_channel &&
                      (pixel & 0xff) < dark_channel;
    return pixel == splash_pixel || (window_shown && dark);
}

/// Milliseconds from just before `argv` starts until its page first shows at the probe point.
double time_to_paint(Display* display, const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment) {
    const Window root = DefaultRootWindow(display);
    const Clock::time_point started = Clock::now();
    const testing::ChildProcess child = testing::spawn_with_output(argv, environment);
    std::optional<double> painted;
    bool window_shown = false;
    while (!painted && Clock::now() - started < paint_limit) {
        XImage* image = XGetImage(display, root, probe_x, probe_y, 1, 1, AllPlanes, ZPixmap);
        if (image != nullptr) {
            const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
            if (is_page_pixel(pixel, window_shown)) {
                painted = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            }
            window_shown = window_shown || pixel != 0;
            XDestroyImage(image);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    testing::terminate(child.pid);
    close(child.stdout_fd);
    if (!painted) {
        throw std::runtime_error(argv[0] + " never painted its page");
    }
    return *painted;
}

std::string read_all_lines(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got <= 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

int run_everything(const std::string& self) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::cerr << "bench_startup: no X display (run it under scripts/with-xvfb)\n";
        return 1;
    }
    const testing::TempFolder home;
    const std::vector<std::string> environment = testing::application_environment(home.path(), false);
    // One cold start each first: the figures are for warm starts.
    time_to_paint(display, {VORLITH_BINARY}, environment);
    time_to_paint(display, {self, "--reference"}, environment);
    std::vector<double> ours;
    std::vector<double> reference;
    for (int run = 0; run < paint_runs; ++run) {
        ours.push_back(time_to_paint(display, {VORLITH_BINARY}, environment));
        reference.push_back(time_to_paint(display, {self, "--reference"}, environment));
    }
    XCloseDisplay(display);

    const testing::ChildProcess round_trip = testing::spawn_with_output({self, "--round-trip"}, environment);
    const std::string report = read_all_lines(round_trip.stdout_fd);
    waitpid(round_trip.pid, nullptr, 0);
    close(round_trip.stdout_fd);
    double bridge_ms = 0.0;
    double fetch_ms = 0.0;
    const std::size_t line = report.find("ROUND_TRIP ");
    if (line == std::string::npos ||
        std::sscanf(report.c_str() + line, "ROUND_TRIP %lf %lf", &bridge_ms, &fetch_ms) != 2) {
        std::cerr << "bench_startup: the round-trip page reported nothing\n";
        return 1;
    }

    const double paint = median(ours);
    const double reference_paint = median(reference);
    const double ratio = paint / reference_paint;
    const double round_trip_ratio = bridge_ms / fetch_ms;
    fmt::print("first paint, minimal GTK + WebKitGTK window (reference)  {:7.1f} ms\n", reference_paint);
    fmt::print("first paint, vorlith boot page                          {:7.1f} ms   ratio {:.2f}x   "
               "target <= {:.2f}x: {}\n",
               paint, ratio, target_paint_ratio, ratio <= target_paint_ratio ? "met" : "MISSED");
    fmt::print("fetch of a tiny embedded file (reference)               {:7.3f} ms\n", fetch_ms);
    fmt::print("bridge round trip, trivial synchronous command          {:7.3f} ms   ratio {:.2f}x   "
               "target <= {:.2f}x: {}\n",
               bridge_ms, round_trip_ratio, target_round_trip_ratio,
               round_trip_ratio <= target_round_trip_ratio ? "met" : "MISSED");
    return 0;
}

/// The reference: a GTK window with a web view and nothing else, showing a page of the splash colour.
int run_reference() {
    gtk_init(nullptr, nullptr);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1400, 900);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), reference_page, "about:blank");
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

Result<std::any> any_json(const RecordSource& source) {
    return std::any(source.value);
}

Result<json> bench_ping(const Args&, const CommandContext&) {
    return json(nullptr);
}

Result<json> bench_report(const Args& args, const CommandContext& context) {
    const json& figures = args.record<json>(0);
    const auto median_of = [&figures](const char* key) {
        return median(figures.at(key).get<std::vector<double>>());
    };
    fmt::print("ROUND_TRIP {} {}\n", median_of("bridge"), median_of("fetched"));
    std::fflush(stdout);
    return to_reply(context.window->close());
}

const CommandRow rows[] = {
    {.name = "bench_ping", .run = bench_ping},
    {.name = "bench_report",
     .args = {{"figures", ArgType::Record, any_json}},
     .context = {ContextItem::Window},
     .run = bench_report},
};

/// The desktop window with the bench page, which times its own calls and reports them through `bench_report`.
int run_round_trip() {
    const std::span<const CommandRow> families[] = {rows};
    return testing::run_desktop_window(families, [](platform::Builder&) {});
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "--reference") {
            return run_reference();
        }
        if (mode == "--round-trip") {
            return run_round_trip();
        }
        return run_everything(std::filesystem::canonical("/proc/self/exe").string());
    } catch (const std::exception& error) {
        std::cerr << "bench_startup: " << error.what() << "\n";
        return 1;
    }
}
