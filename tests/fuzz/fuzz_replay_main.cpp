// Replays a seed corpus and inputs mutated from it through a fuzz entry
// point, without libFuzzer: "replay <corpus dir> <mutations>". Mutations
// are deterministic, so a failure can be replayed. A crash or hang fails the
// test; the last line is the count of inputs run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> read_corpus(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> corpus;
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return corpus;
}

// Pieces that make mutations reach deeper than random bytes do.
const char* const kTokens[] = {"`define M(a) a+", "`M(", "`ifdef X", "`else", "`endif", "`include \"seed.v\"",
                               "/*", "*/", "//", "\"", "(", ")", "[", "]", "{", "}", "begin", "end", "module",
                               "endmodule", "8'hFF", "'", "#(", ".x(", "::", "\\esc ", "\n", "\0", "\xff",
                               "// vauldry message_off 1", "// synthesis translate_off", "`line 1 \"x\" 0"};

std::string mutate(const std::vector<std::string>& corpus, std::mt19937& random) {
  std::string input = corpus[random() % corpus.size()];
  const unsigned steps = 1 + random() % 8;
  for (unsigned s = 0; s < steps; ++s) {
    const size_t at = input.empty() ? 0 : random() % (input.size() + 1);
    switch (random() % 6) {
      case 0:  // flip a byte
        if (!input.empty()) input[at % input.size()] = char(random());
        break;
      case 1:  // drop a stretch
        if (!input.empty()) input.erase(at % input.size(), 1 + random() % 16);
        break;
      case 2:  // repeat a stretch
        if (!input.empty()) {
          const size_t from = random() % input.size();
          input.insert(at, input.substr(from, 1 + random() % 32));
        }
        break;
      case 3: {  // insert a token
        const std::string token = kTokens[random() % std::size(kTokens)];
        input.insert(at, token.empty() ? std::string(1, '\0') : token);
        break;
      }
      case 4: {  // splice with another seed
        const std::string& other = corpus[random() % corpus.size()];
        input = input.substr(0, at) + other.substr(random() % (other.size() + 1));
        break;
      }
      default:  // cut the end off
        input.resize(at);
        break;
    }
  }
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <corpus dir> <mutations>\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> corpus = read_corpus(argv[1]);
  if (corpus.empty()) {
    std::fprintf(stderr, "empty corpus %s\n", argv[1]);
    return 2;
  }
  const unsigned long mutations = std::stoul(argv[2]);
  unsigned long runs = 0;
  for (const std::string& input : corpus) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    ++runs;
  }
  std::mt19937 random(20240611);
  for (unsigned long i = 0; i < mutations; ++i) {
    const std::string input = mutate(corpus, random);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    ++runs;
  }
  std::printf("%lu passed, 0 failed\n", runs);
  return 0;
}
