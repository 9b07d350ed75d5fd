// PRINT against a real CUPS: a scheduler of the test's own (its own configuration folder and
// socket, CUPS_SERVER pointing at it) whose default queue hands each job to a backend that
// writes it into a file. A page printed through PRINT arrives there as its PDF, byte for byte;
// when the queue refuses jobs, and when the scheduler is down, the terminal says so and the
// page stays in its PDF.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/app.h"
#include "platform/headless.h"
#include "platform/virtual_printer.h"
#include "tests/support/real_program.h"
#include "tests/support/session.h"
#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The queue is created and made the default under this name, and the refusal message must name it.
constexpr const char* queue = "classroom";

// A missing file gives "", which printed_output relies on.
std::string read_text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the first statement, so the permissions apply to
// the finished file.
void write_text(const fs::path& path, const std::string& text, fs::perms permissions) {
    std::ofstream(path) << text;
    fs::permissions(path, permissions);
}

// True only for exit status 0; all output is thrown away.
bool command_succeeds(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

class real_cups : public ::testing::Test {
protected:
    void SetUp() override {
        if (getuid() != 0) GTEST_SKIP() << "the scheduler runs as root";
        for (const char* program : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/bin/lp", "/usr/bin/lpstat"})
            if (access(program, X_OK) != 0) GTEST_SKIP() << program << " is not installed";
        // The PDFs print-0001.pdf to print-0003.pdf land here, and the end of the test reads them
        // by these relative names.
        enter_scratch_folder("print_cups");
        // The backend runs as CUPS's own user: its folders lie under the system's temporary
        // folder, which that user can reach wherever the build tree lies.
        cups = fs::temp_directory_path() /
               ("dinosaurs-cups-" + std::to_string(std::hash<std::string>{}(DINOSAURS_BINARY_DIR)));
        fs::remove_all(cups);
        for (const char* folder : {"spool", "cache", "state", "log", "bin/backend", "out"})
            fs::create_directories(cups / folder);
        // Opened to every user so the backend, running as CUPS's user, can write the page.
        fs::permissions(cups / "out", fs::perms::all);
        output = cups / "out" / "page";
        // ServerBin points at cups/bin, so the system's daemon and filter programs are linked in
        // next to the test's own backend.
        fs::create_directory_symlink("/usr/lib/cups/daemon", cups / "bin/daemon");
        fs::create_directory_symlink("/usr/lib/cups/filter", cups / "bin/filter");
        const auto read_and_run = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec;
        // Called with no arguments, the script lists its device. Otherwise it copies the job from
        // $6 or stdin into a .part file and renames that file, so printed_output never sees a
        // half-written page.
        write_text(cups / "bin/backend/capture",
                   "#!/bin/sh\n"
                   "# Writes each job into the file its device URI names, whole or not at all.\n"
                   "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture to a file\"'; exit 0; }\n"
                   "out=${DEVICE_URI#capture:}\n"
                   "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$out.part\" && mv \"$out.part\" \"$out\"\n",
                   read_and_run);
        const std::string socket = (cups / "cups.sock").string();
        write_text(cups / "cupsd.conf",
                   "Listen " + socket + "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                   "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n",
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                       fs::perms::others_read);
        const std::string root = cups.string();
        write_text(cups / "cups-files.conf",
                   "ServerRoot " + root + "\nServerBin " + root + "/bin\nRequestRoot " + root +
                       "/spool\nTempDir " + root + "/spool\nCacheDir " + root + "/cache\nStateDir " +
                       root + "/state\nErrorLog " + root + "/log/error_log\nAccessLog " + root +
                       "/log/access_log\nPageLog " + root + "/log/page_log\n",
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                       fs::perms::others_read);
        // lp, lpstat, lpadmin and cupsreject, started from here or by the program, all reach this
        // scheduler through this socket.
        setenv("CUPS_SERVER", socket.c_str(), 1);

        process_start start;
        // -f keeps cupsd in the foreground, so this pid is the scheduler itself and stop_scheduler
        // can signal it and wait for it.
        start.arguments = {"/usr/sbin/cupsd", "-f", "-c", root + "/cupsd.conf", "-s",
                           root + "/cups-files.conf"};
        scheduler = start_process(start);
        ASSERT_GT(scheduler, 0);
        // Polls up to 100 times, 100 ms apart, about ten seconds. LC_ALL=C keeps the reply in the
        // exact English text compared against.
        for (int wait = 0; wait < 100 && run_command("LC_ALL=C lpstat -r 2>&1") != "scheduler is running\n";
             ++wait)
            std::this_thread::sleep_for(100ms);
        ASSERT_EQ(run_command("LC_ALL=C lpstat -r 2>&1"), "scheduler is running\n");
        // -E enables the queue and lets it accept jobs. -m raw passes each job through unfiltered,
        // which is what lets the output match the PDF byte for byte.
        ASSERT_TRUE(command_succeeds(std::string("lpadmin -p ") + queue + " -E -v capture:" +
                                     output.string() + " -m raw"));
        ASSERT_TRUE(command_succeeds(std::string("lpadmin -d ") + queue));
    }

    void TearDown() override {
        stop_scheduler();
        unsetenv("CUPS_SERVER");
        // After a failure the folder stays, logs included.
        if (!cups.empty() && !HasFailure()) fs::remove_all(cups);
    }

    void stop_scheduler() {
        // Called both from the test and from TearDown; resetting to -1 makes the second call do
        // nothing.
        if (scheduler <= 0) return;
        kill(scheduler, SIGTERM);
        waitpid(scheduler, nullptr, 0);
        scheduler = -1;
    }

    // The job's output once the backend has written it, or "" after ten seconds.
    std::string printed_output() {
        // Up to 100 waits of 100 ms.
        for (int wait = 0; wait < 100 && !fs::exists(output); ++wait) std::this_thread::sleep_for(100ms);
        return read_text(output);
    }

    fs::path cups, output;
    pid_t scheduler = -1;
};

TEST_F(real_cups, a_page_printed_through_print_arrives_at_the_default_queue_and_failures_are_told) {
    headless_reset();
    // Pages are handed to the lpstat and lp commands, which find this scheduler through
    // CUPS_SERVER.
    virtual_printer_use_spooler("lpstat", "lp");
    const session_step print_button = click_at(toolbar_x, print_button_y);
    std::string printed, refused_message, down_message;
    script_session({print_button, printer_bars[2]});
    script_checkpoint([&] {
        // The first job must reach the file before cupsreject; then stderr starts being captured
        // for the second PRINT.
        printed = printed_output();
        ASSERT_TRUE(command_succeeds(std::string("cupsreject ") + queue));
        ::testing::internal::CaptureStderr();
    });
    script_session({print_button, printer_bars[2]});
    script_checkpoint([&] {
        refused_message = ::testing::internal::GetCapturedStderr();
        // With the scheduler gone, the third PRINT meets a scheduler that is not running.
        stop_scheduler();
        ::testing::internal::CaptureStderr();
    });
    script_session({print_button, printer_bars[2]});
    script_checkpoint([&] { down_message = ::testing::internal::GetCapturedStderr(); });
    // No STOP is scripted, so the script runs out while the program waits (-1).
    EXPECT_EQ(run_until_idle([] { program_main(); }), -1);

    const std::string first_page = read_text("print-0001.pdf");
    ASSERT_EQ(first_page.substr(0, 5), "%PDF-");
    // Comparing with == keeps gtest from printing both PDFs on failure; the message gives only
    // their sizes.
    EXPECT_TRUE(printed == first_page) << "the queue's output (" << printed.size()
                                       << " bytes) is not the page's PDF (" << first_page.size()
                                       << " bytes)";

    EXPECT_NE(refused_message.find(queue), std::string::npos) << refused_message;
    // Each PRINT numbers its own PDF, so a refused or undelivered page stays on disk as 0002 or
    // 0003.
    EXPECT_NE(refused_message.find("print-0002.pdf"), std::string::npos) << refused_message;
    EXPECT_EQ(read_text("print-0002.pdf").substr(0, 5), "%PDF-");

    EXPECT_NE(down_message.find("not running"), std::string::npos) << down_message;
    EXPECT_NE(down_message.find("print-0003.pdf"), std::string::npos) << down_message;
    EXPECT_EQ(read_text("print-0003.pdf").substr(0, 5), "%PDF-");
}

}  // namespace
