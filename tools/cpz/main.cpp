#include <cstdio>

int main(int, char**) {
  std::fprintf(stderr, "cpz: no command\n");
  return 2;
}
