// Entry point of the keth kernel executable.
#include <cstdio>

int main() {
    std::fputs("--------------------------------------------------\n", stdout);
    std::fputs("%  KETH                                          %\n", stdout);
    std::fputs("--------------------------------------------------\n", stdout);
    std::fflush(stdout);
    return 0;
}
