// A text-mode output stream: each LF written is stored as CR LF, and
// everything buffered reaches the file at each flush, in one write.
//
// State: two flags, failed and broken; clean when neither is set.
//   - A write on a clean stream buffers its bytes; on a stream that is not
//     clean it passes nothing on and sets failed.
//   - Bytes the file does not take completely, at a flush or when a long line
//     overflows the buffer, set broken.
//   - A stream whose file could not be created starts failed.
// No flag ever raises an exception. error() keeps the errno of the first
// failure.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelkor {

class TextOutput {
 public:
  // Takes all `size` bytes at `data`; returns false after setting errno when
  // it cannot.
  using Sink = std::function<bool(const char* data, std::size_t size)>;

  // A line longer than this reaches the file in pieces of about this size.
  static constexpr std::size_t kBlockSize = 64 * 1024;

  explicit TextOutput(Sink sink);

  // Creates `path` or truncates it, for writing. On failure the stream starts
  // failed, with error() set.
  static TextOutput create(const std::string& path);

  // The process's standard error, written the same way.
  static TextOutput standard_error();

  // A stream whose file is `bytes`: what reaches the file is appended to it.
  // `bytes` must outlive the stream.
  static TextOutput to_bytes(std::string& bytes);

  TextOutput(TextOutput&&) noexcept;
  TextOutput& operator=(TextOutput&&) noexcept;
  ~TextOutput();

  TextOutput& write(std::string_view bytes) {
    // Most writes are a name: short, with no line feed, and the buffer has
    // room for it.
    if (bytes.size() <= kShort && clean() && buffer_.size() + bytes.size() < kBlockSize) {
      bool line_feed = false;
      for (char c : bytes) line_feed |= c == '\n';
      if (!line_feed) {
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
        return *this;
      }
    }
    return write_through(bytes);
  }

  TextOutput& put(char c) {
    if (c != '\n' && clean() && buffer_.size() < kBlockSize) {
      buffer_.push_back(c);
      return *this;
    }
    return write_through(std::string_view(&c, 1));
  }

  // Hands everything buffered to the file.
  TextOutput& flush();

  // Flushes and releases the file. Returns true iff the stream is clean and
  // the file closed without error; afterwards every write fails.
  bool close();

  bool failed() const { return failed_; }
  bool broken() const { return broken_; }
  bool clean() const { return !failed_ && !broken_; }
  int error() const { return error_; }

 private:
  static constexpr std::size_t kShort = 32;

  // write, for any bytes.
  TextOutput& write_through(std::string_view bytes);
  void fail_with(int error);

  Sink sink_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
  std::vector<char> buffer_;
  bool failed_ = false;
  bool broken_ = false;
  int error_ = 0;
};

}  // namespace zelkor
