// The printer's status tells a page that could not be kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/platform.h"
#include "platform/virtual_printer.h"
#include "tests/support/support.h"

namespace {

constexpr std::uint8_t io_error = 0x08;

TEST(printer_status, a_page_whose_pdf_could_not_be_written_is_told_at_the_next_status_read) {
    // printer.prn can be appended to, but no new file can be made in the folder: the page's PDF
    // cannot be written.
    const std::string folder = enter_ordinary_user_folder("printer_status", false);
    headless_reset();
    std::FILE* raw = std::fopen("printer.prn", "wb");
    ASSERT_NE(raw, nullptr);
    std::fclose(raw);
    give_to_ordinary_user("printer.prn");
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    become_ordinary_user();

    EXPECT_EQ(printer_service(2, 0, 0) & io_error, 0) << "ready before the page";
    printer_stream_write("Hello", 5);
    printer_service(0, 0x0C, 0);  // form feed: the page is finished and cannot be kept
    const std::uint8_t after_page = printer_service(2, 0, 0);
    const std::uint8_t once_told = printer_service(2, 0, 0);
    become_root_again();
    EXPECT_EQ(after_page & io_error, io_error) << "the lost page is not told";
    EXPECT_EQ(once_told & io_error, 0) << "told once, then ready again";
    EXPECT_EQ(virtual_printer_pages_finished(), 1u);
    EXPECT_TRUE(virtual_printer_last_page().pdf_file.empty());
}

}  // namespace
