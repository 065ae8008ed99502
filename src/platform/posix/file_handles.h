#pragma once

#include <string>

#include "platform/standard_handles.h"

namespace fret {

// Standard output redirected to a file or pipe: buffered, written with
// write(2) so nothing of stdio's buffering stands between us and the file.
class FileStandardOutput final : public StandardOutput {
public:
    explicit FileStandardOutput(int fd) : fd_(fd) {}
    ~FileStandardOutput() override;
    void write(std::string_view bytes) override;
    void flush() override;

private:
    int fd_;
    std::string buffer_;
};

// Standard input redirected from a file or pipe, read one byte per read(2):
// whatever follows the program's last answer stays in the file or pipe for
// the next program of a script.
class FileStandardInput final : public StandardInput {
public:
    explicit FileStandardInput(int fd) : fd_(fd) {}
    std::optional<std::uint8_t> read_byte() override;
    bool byte_ready() override;

private:
    int fd_;
    bool at_end_ = false;
};

// Detects which standard handles are not terminals.
Redirection detect_redirection();

}  // namespace fret
