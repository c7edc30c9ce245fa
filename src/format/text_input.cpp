#include "format/text_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "format/char_class.h"

namespace zelkor {

TextInput::TextInput(Source source, std::size_t block_size)
    : source_(std::move(source)),
      raw_(block_size == 0 ? 1 : block_size),
      // One byte in front for unget, and room for a CR held back from the
      // previous block.
      buffer_(raw_.size() + 2) {}

TextInput::TextInput(TextInput&&) noexcept = default;
TextInput& TextInput::operator=(TextInput&&) noexcept = default;
TextInput::~TextInput() = default;

TextInput TextInput::open(const std::string& path, std::size_t block_size) {
  errno = 0;
  std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    TextInput input(nullptr, block_size);
    input.failed_ = true;
    input.source_ended_ = true;
    input.error_ = path.empty() ? ENOENT : (errno != 0 ? errno : EIO);
    return input;
  }
  // Our own blocks are the buffer; stdio's would only copy them again.
  std::setvbuf(file, nullptr, _IONBF, 0);
  TextInput input(
      [file](unsigned char* buffer, std::size_t capacity) -> std::ptrdiff_t {
        errno = 0;
        const std::size_t got = std::fread(buffer, 1, capacity, file);
        if (got == 0 && std::ferror(file)) {
          if (errno == 0) errno = EIO;
          return -1;
        }
        return static_cast<std::ptrdiff_t>(got);
      },
      block_size);
  input.file_.reset(file);
  return input;
}

TextInput TextInput::from_bytes(std::string bytes, std::size_t block_size) {
  auto data = std::make_shared<std::string>(std::move(bytes));
  auto offset = std::make_shared<std::size_t>(0);
  return TextInput(
      [data, offset](unsigned char* buffer, std::size_t capacity) -> std::ptrdiff_t {
        const std::size_t n = std::min(capacity, data->size() - *offset);
        std::memcpy(buffer, data->data() + *offset, n);
        *offset += n;
        return static_cast<std::ptrdiff_t>(n);
      },
      block_size);
}

void TextInput::append_letters(std::string& out) {
  while (clean()) {
    if (pos_ == end_ && !refill()) return;  // the next get meets the end
    // Locals: the compiler cannot tell that the bytes do not alias the
    // stream's own fields.
    const unsigned char* const bytes = buffer_.data();
    const std::size_t start = pos_;
    const std::size_t end = end_;
    std::size_t stop = start;
    while (stop < end && is_letter(bytes[stop])) ++stop;
    if (stop == start) return;
    pos_ = stop;
    out.append(reinterpret_cast<const char*>(bytes + start), stop - start);
    // Letters hold no line feed; unget after this steps back one letter.
    position_.column += stop - start;
    previous_column_ = position_.column - 1;
    if (stop < end) return;
  }
}

bool TextInput::refill() {
  if (end_ > 1) {
    // Keep the last byte handed out, so that unget works across the edge.
    buffer_[0] = buffer_[end_ - 1];
    lowest_ = 0;
  }
  std::size_t out = 1;
  while (out == 1 && !source_ended_) {
    const std::ptrdiff_t got = source_(raw_.data(), raw_.size());
    if (got < 0) {
      error_ = errno != 0 ? errno : EIO;
      broken_ = true;
      source_ended_ = true;
    } else if (got == 0) {
      source_ended_ = true;
    }
    if (source_ended_) {
      // A CR held back from the previous block met no LF.
      if (pending_cr_) buffer_[out++] = static_cast<unsigned char>(kCarriageReturn);
      pending_cr_ = false;
      break;
    }
    const auto n = static_cast<std::size_t>(got);
    std::size_t i = 0;
    if (pending_cr_) {
      pending_cr_ = false;
      if (raw_[0] == kLineFeed) {
        buffer_[out++] = static_cast<unsigned char>(kLineFeed);
        i = 1;
      } else {
        buffer_[out++] = static_cast<unsigned char>(kCarriageReturn);
      }
    }
    // Nothing from the first 0x1A on is text.
    std::size_t limit = n;
    if (const void* eot = std::memchr(raw_.data() + i, kEndOfText, n - i)) {
      limit = static_cast<std::size_t>(static_cast<const unsigned char*>(eot) - raw_.data());
      source_ended_ = true;
    }
    while (i < limit) {
      const void* cr = std::memchr(raw_.data() + i, kCarriageReturn, limit - i);
      const std::size_t stop =
          cr == nullptr ? limit : static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - raw_.data());
      std::memcpy(buffer_.data() + out, raw_.data() + i, stop - i);
      out += stop - i;
      i = stop;
      if (i == limit) break;
      // A CR: one LF when an LF follows, itself otherwise. Its LF may be the
      // first byte of the next block.
      ++i;
      if (i == limit) {
        if (source_ended_)
          buffer_[out++] = static_cast<unsigned char>(kCarriageReturn);
        else
          pending_cr_ = true;
      } else if (raw_[i] == kLineFeed) {
        buffer_[out++] = static_cast<unsigned char>(kLineFeed);
        ++i;
      } else {
        buffer_[out++] = static_cast<unsigned char>(kCarriageReturn);
      }
    }
  }
  if (broken_) {
    // The bytes before a read error are not handed out: the input ends where
    // the error occurred, at the edge of the last good block.
    pos_ = end_ = 1;
    return false;
  }
  pos_ = 1;
  end_ = out;
  return out > 1;
}

}  // namespace zelkor
