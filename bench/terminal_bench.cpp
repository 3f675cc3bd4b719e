#include "bench.h"

namespace bench {
void RunTerminalBench(const std::string&) {}
void RunStartupBench(const std::string&) {}
}  // namespace bench
