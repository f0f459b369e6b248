#pragma once
// Real drawings of other programs, kept beside the source tree for the readers' tests.

#include <string>

namespace kvtest {

// Full path of a real drawing under the shared samples folder (KV_SHARED_DIR from the
// environment, else ../shared beside the source tree), or "" when that folder is absent.
std::string SamplePath(const std::string& Relative);

}  // namespace kvtest
