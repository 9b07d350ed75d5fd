// The virtual printer behind the printer port and the printer stream.
#include <cstdio>

#include "platform/machine.h"
#include "platform/platform.h"

namespace {

constexpr std::uint8_t status_ready = 0x90;  // not busy, selected

void append_to_raw_file(const char* bytes, std::size_t count) {
    std::FILE* raw = std::fopen("printer.prn", "ab");
    if (raw == nullptr) return;
    std::fwrite(bytes, 1, count, raw);
    std::fclose(raw);
}

}  // namespace

std::uint8_t printer_service(std::uint8_t command, std::uint8_t byte, std::uint16_t) {
    if (command == 0) {
        const char value = static_cast<char>(byte);
        append_to_raw_file(&value, 1);
    }
    return status_ready;
}

void printer_stream_write(const char* bytes, std::size_t count) { append_to_raw_file(bytes, count); }

void printer_reset_device() {}
