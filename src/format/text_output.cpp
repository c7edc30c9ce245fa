#include "format/text_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "format/char_class.h"

namespace zelkor {

namespace {

TextOutput::Sink file_sink(std::FILE* file) {
  return [file](const char* data, std::size_t size) {
    errno = 0;
    if (std::fwrite(data, 1, size, file) == size) return true;
    if (errno == 0) errno = EIO;
    return false;
  };
}

}  // namespace

TextOutput::TextOutput(Sink sink) : sink_(std::move(sink)) {
  // Diagnostics must still be writable when memory has run out.
  buffer_.reserve(256);
}

TextOutput::TextOutput(TextOutput&&) noexcept = default;
TextOutput& TextOutput::operator=(TextOutput&&) noexcept = default;
TextOutput::~TextOutput() = default;

TextOutput TextOutput::create(const std::string& path) {
  errno = 0;
  std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    TextOutput output(nullptr);
    output.failed_ = true;
    output.error_ = path.empty() ? ENOENT : (errno != 0 ? errno : EIO);
    return output;
  }
  // Our buffer is the line buffer; each flush becomes one write of the file.
  std::setvbuf(file, nullptr, _IONBF, 0);
  TextOutput output(file_sink(file));
  output.file_.reset(file);
  return output;
}

TextOutput TextOutput::standard_error() { return TextOutput(file_sink(stderr)); }

TextOutput TextOutput::to_bytes(std::string& bytes) {
  return TextOutput([&bytes](const char* data, std::size_t size) {
    bytes.append(data, size);
    return true;
  });
}

void TextOutput::fail_with(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
}

TextOutput& TextOutput::write_through(std::string_view bytes) {
  if (!clean()) {
    failed_ = true;
    return *this;
  }
  if (bytes.size() < kBlockSize - std::min(buffer_.size(), kBlockSize) &&
      std::memchr(bytes.data(), kLineFeed, bytes.size()) == nullptr) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // Piece by piece, so that a line of any length needs no more than a block
  // of buffer.
  while (!bytes.empty() && !broken_) {
    const std::size_t room = kBlockSize > buffer_.size() ? kBlockSize - buffer_.size() : 1;
    const std::string_view piece = bytes.substr(0, room);
    const std::size_t lf = piece.find(kLineFeed);
    if (lf == std::string_view::npos) {
      buffer_.insert(buffer_.end(), piece.begin(), piece.end());
      bytes.remove_prefix(piece.size());
    } else {
      buffer_.insert(buffer_.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(lf));
      buffer_.push_back(kCarriageReturn);
      buffer_.push_back(kLineFeed);
      bytes.remove_prefix(lf + 1);
    }
    if (buffer_.size() >= kBlockSize) flush();
  }
  return *this;
}

TextOutput& TextOutput::flush() {
  if (broken_ || buffer_.empty()) return *this;
  if (!sink_ || !sink_(buffer_.data(), buffer_.size())) {
    broken_ = true;
    fail_with(sink_ ? errno : EBADF);
  }
  buffer_.clear();
  return *this;
}

bool TextOutput::close() {
  flush();
  if (file_ != nullptr) {
    std::FILE* file = file_.release();
    errno = 0;
    if (std::fclose(file) != 0) {
      broken_ = true;
      fail_with(errno);
    }
  }
  const bool ok = clean();
  sink_ = nullptr;
  failed_ = true;
  return ok;
}

}  // namespace zelkor
