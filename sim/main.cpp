// aq50sim: a virtual AQ-50 logger on a pseudo-terminal.
#include <cstdio>
#include <cstdlib>

#include "options.h"
#include "simulator.h"

int main(int argc, char** argv) {
  aq50sim::Options options;
  std::string error;
  if (!aq50sim::ParseOptions(argc, argv, std::getenv("AQ50_PORT_DIR"), &options, &error)) {
    std::fprintf(stderr, "aq50sim: %s\n%s", error.c_str(), aq50sim::UsageText().c_str());
    // Code 2 marks a bad command line and so differs from the 1 that Run returns when set-up
    // fails; asking for help counts as success.
    return 2;
  }
  if (options.help) {
    std::fputs(aq50sim::UsageText().c_str(), stdout);
    return 0;
  }
  aq50sim::Simulator simulator(std::move(options));
  return simulator.Run();
}
