// zelkor_floor INPUT OUTPUT: the least any tool must do with the file: read
// it, and write each of its lines back with one write per line. The
// benchmark holds a whole run of zelkor against this.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const int in = open(argv[1], O_RDONLY);
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) return 1;
  std::vector<char> block(64 * 1024);
  std::vector<char> line;
  for (;;) {
    const ssize_t got = read(in, block.data(), block.size());
    if (got < 0) return 1;
    if (got == 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      line.push_back(block[static_cast<std::size_t>(i)]);
      if (block[static_cast<std::size_t>(i)] == '\n') {
        if (write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
        line.clear();
      }
    }
  }
  if (!line.empty() && write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
  return close(out) == 0 ? 0 : 1;
}
