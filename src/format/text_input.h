// A text-mode input stream: the bytes of a file as a text-mode reader sees
// them, with one byte of look-ahead (peek) and one of step-back (unget).
//
// Translation, applied as each block is fetched, so that it holds across
// block edges: a CR LF pair arrives as one LF; a lone CR arrives unchanged;
// the first 0x1A byte ends the input, and nothing after it is ever fetched.
//
// State: three flags, end-of-input, failed and broken. The stream is clean
// when none is set and usable when neither failed nor broken is set.
//
//   get:   not clean -> sets failed, returns kEnd.
//          clean, nothing left -> sets end-of-input and failed, returns kEnd.
//          clean, a byte left -> returns it (0..255) and moves past it.
//   peek:  like get, but with nothing left sets end-of-input only, and with a
//          byte left stays in front of it.
//   unget: not clean -> sets failed. Clean -> steps back in front of the byte
//          the last get returned (always possible right after a get that
//          returned a byte); with no byte before the position, sets broken.
//
// A read error while fetching sets broken (get also sets failed) and reads
// as the end of the input; error() then tells why. A stream whose file could
// not be opened starts failed, holds no bytes, and error() tells why.
//
// The file is fetched in fixed-size blocks, so memory does not grow with the
// file, and no block is fetched before the reader needs its first byte.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelkor {

// Where the next byte lies, counting from 1: lines by LF after translation,
// columns by byte.
struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};

class TextInput {
 public:
  // Distinct from every byte value.
  static constexpr int kEnd = -1;
  static constexpr std::size_t kDefaultBlockSize = 64 * 1024;

  // Fills up to `capacity` bytes at `buffer`; returns the count, 0 at the end
  // of the data, or -1 after setting errno on a read error.
  using Source = std::function<std::ptrdiff_t(unsigned char* buffer, std::size_t capacity)>;

  explicit TextInput(Source source, std::size_t block_size = kDefaultBlockSize);

  // Opens `path` for reading. On failure the stream starts failed, with
  // error() set to the errno of the failure.
  static TextInput open(const std::string& path, std::size_t block_size = kDefaultBlockSize);

  // A stream over bytes held in memory (tests, fuzzing).
  static TextInput from_bytes(std::string bytes, std::size_t block_size = kDefaultBlockSize);

  TextInput(TextInput&&) noexcept;
  TextInput& operator=(TextInput&&) noexcept;
  ~TextInput();

  int get() {
    if (!clean()) {
      failed_ = true;
      return kEnd;
    }
    if (pos_ == end_ && !refill()) {
      if (!broken_) end_of_input_ = true;
      failed_ = true;
      return kEnd;
    }
    const unsigned char c = buffer_[pos_++];
    previous_column_ = position_.column;
    if (c == '\n') {
      ++position_.line;
      position_.column = 1;
    } else {
      ++position_.column;
    }
    return c;
  }

  int peek() {
    if (!clean()) {
      failed_ = true;
      return kEnd;
    }
    if (pos_ == end_ && !refill()) {
      if (!broken_) end_of_input_ = true;
      return kEnd;
    }
    return buffer_[pos_];
  }

  void unget() {
    if (!clean()) {
      failed_ = true;
      return;
    }
    if (pos_ == lowest_) {
      broken_ = true;
      return;
    }
    --pos_;
    // The byte stepped back over is still in the buffer.
    if (buffer_[pos_] == '\n') --position_.line;
    position_.column = previous_column_;
  }

  // Appends to `out` the run of letters in front of the position and stops
  // in front of the first byte that is not a letter (or at the end). The
  // same as taking letters with get while there are any, but a block at a
  // time. Does nothing on a stream that is not clean.
  void append_letters(std::string& out);

  bool end_of_input() const { return end_of_input_; }
  bool failed() const { return failed_; }
  bool broken() const { return broken_; }
  bool clean() const { return !end_of_input_ && !failed_ && !broken_; }
  bool usable() const { return !failed_ && !broken_; }

  // errno of the failed open or read; 0 when there was none.
  int error() const { return error_; }

  // Position of the next byte.
  TextPosition position() const { return position_; }

 private:
  // Fetches and translates the next block; false when no byte could be had.
  bool refill();

  Source source_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
  std::vector<unsigned char> raw_;
  // buffer_[0] keeps the byte before the current block, for unget.
  std::vector<unsigned char> buffer_;
  std::size_t pos_ = 1;
  std::size_t end_ = 1;
  std::size_t lowest_ = 1;
  bool pending_cr_ = false;
  bool source_ended_ = false;
  bool end_of_input_ = false;
  bool failed_ = false;
  bool broken_ = false;
  int error_ = 0;
  TextPosition position_;
  // The column before the last get (or the last letter appended).
  std::size_t previous_column_ = 1;
};

}  // namespace zelkor
