#include "tests/bench/cip/NodeScanner.h"

#include <sys/stat.h>

namespace cipbench {

bool NodeScanner::Available(const std::string& folder) {
  struct stat st;
  return !mainmodule::FindInPath("node").empty() &&
         stat((folder + "/node_modules/st-ethernet-ip/package.json").c_str(), &st) == 0 &&
         stat((folder + "/scanner.js").c_str(), &st) == 0;
}

bool NodeScanner::Start(const std::string& adapter, const std::string& scanner, int outputInstance, int inputSize,
                        const std::string& outputHex) {
  std::string node = mainmodule::FindInPath("node");
  return !node.empty() && process_.Start(node, {folder_ + "/scanner.js", adapter, scanner, std::to_string(outputInstance),
                                                std::to_string(inputSize), outputHex});
}

size_t NodeScanner::WaitFor(const std::string& text, int timeoutMs, size_t from) {
  return process_.WaitFor(text, timeoutMs, from);
}

}  // namespace cipbench
