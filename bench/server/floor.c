// The start-up floor of the server benchmark: run with the plug-in's shared libraries preloaded,
// it costs what loading them costs, and prints a line as the plug-in prints its handshake.
#include <stdio.h>

int main(void) {
  puts("floor");
  fflush(stdout);
  return 0;
}
