// kovane_hdl: a small command-line host for the HDL front end.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("kovane_hdl 0.1\n");
      return 0;
    }
  }
  std::fprintf(stderr, "usage: kovane_hdl [options] FILE...\n");
  return 2;
}
