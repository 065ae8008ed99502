#pragma once

#include <string_view>

namespace fret {

// Where terminal output goes: the terminal itself, or a test or benchmark
// that captures or counts the bytes.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

// Writes to a file descriptor, all of it: a write cut short by a signal or
// a full output queue goes on where it stopped. A terminal that can no
// longer be written (hung up) loses the output; there is nobody to tell.
class FileDescriptorSink final : public ByteSink {
public:
    explicit FileDescriptorSink(int fd) : fd_(fd) {}
    void write(std::string_view bytes) override;

private:
    int fd_;
};

}  // namespace fret
