// The I/O scanner of the npm package st-ethernet-ip run under node, from a
// folder holding node_modules and scanner.js: a class-1 connection from the
// scanner's address to the adapter, sending fixed output data to an output
// assembly and printing what input assembly 101 carries.
#pragma once
#include <string>

#include "tests/bench/mainmodule/GatewayHarness.h"

namespace cipbench {

class NodeScanner {
 public:
  explicit NodeScanner(const std::string& folder) : folder_(folder) {}
  // node is on PATH and the package is installed in the folder.
  static bool Available(const std::string& folder);
  bool Start(const std::string& adapter, const std::string& scanner, int outputInstance, int inputSize,
             const std::string& outputHex);
  // Waits until the script has printed text; the offset past it, or npos.
  size_t WaitFor(const std::string& text, int timeoutMs, size_t from = 0);
  std::string Output() { return process_.Output(); }

 private:
  std::string folder_;
  mainmodule::GatewayProcess process_;  // killed when this ends
};

}  // namespace cipbench
