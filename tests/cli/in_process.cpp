/*
 * Gives the solver's command-line entry point three memory files in place of standard input,
 * output and error, and returns what it wrote. runInProcess fills the input file first, hands the
 * descriptors to cli::run, and reads the two outputs after that call has returned. The files are
 * closed when the function is left, by an exception too.
 */
#include "in_process.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "cli/program.h"

namespace tavi::clitest {
namespace {

// A file in memory, closed with the object.
class MemoryFile {
public:
    explicit MemoryFile(const char* name) : descriptor_(::memfd_create(name, MFD_CLOEXEC)) {
        if (descriptor_ < 0) throw std::runtime_error(std::string("memfd_create: ") + std::strerror(errno));
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() { ::close(descriptor_); }

    int descriptor() const { return descriptor_; }

    // write() may take fewer bytes than asked, so the loop goes on at done. The rewind is needed
    // because reads and writes share one offset, which would otherwise stand at the end.
    void write(const std::string& text) const {
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t count = ::write(descriptor_, text.data() + done, text.size() - done);
            if (count < 0) throw std::runtime_error(std::string("write: ") + std::strerror(errno));
            done += static_cast<std::size_t>(count);
        }
        ::lseek(descriptor_, 0, SEEK_SET);
    }

    // pread takes its own position, so the text is read from byte 0 wherever the writer left the
    // shared offset. A count of 0 marks the end.
    std::string content() const {
        std::string text;
        char chunk[1 << 14];
        for (off_t at = 0;;) {
            const ssize_t count = ::pread(descriptor_, chunk, sizeof chunk, at);
            if (count < 0) throw std::runtime_error(std::string("pread: ") + std::strerror(errno));
            if (count == 0) return text;
            text.append(chunk, static_cast<std::size_t>(count));
            at += count;
        }
    }

private:
    int descriptor_;
};

}  // namespace

ProcessResult runInProcess(const std::vector<std::string>& arguments, const std::string& input) {
    const MemoryFile in("tavi-stdin"), out("tavi-stdout"), err("tavi-stderr");
    in.write(input);
    ProcessResult result;
    result.exitCode = cli::run(arguments, cli::Streams{in.descriptor(), out.descriptor(), err.descriptor()});
    result.exited = true;
    result.out = out.content();
    result.err = err.content();
    return result;
}

}  // namespace tavi::clitest
