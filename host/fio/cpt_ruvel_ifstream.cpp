#include "host/fio/cpt_ruvel_ifstream.h"

#include "host/osi/osi_file.h"

namespace {

struct MODE_BIT {
  int host;
  std::ios_base::openmode standard;
};
constexpr MODE_BIT kReadModeBits[] = {
    {CPT_RUVEL_MODE_IN, std::ios_base::in},
    {CPT_RUVEL_MODE_ATE, std::ios_base::ate},
    {CPT_RUVEL_MODE_BINARY, std::ios_base::binary},
};
constexpr int kWriteBits = CPT_RUVEL_MODE_OUT | CPT_RUVEL_MODE_APPEND | CPT_RUVEL_MODE_TRUNCATE;

}  // namespace

CPT_RUVEL_IFSTREAM::CPT_RUVEL_IFSTREAM(const char* path, int mode, int) { open(path, mode); }

void CPT_RUVEL_IFSTREAM::open(const char* path, int mode) {
  if (!(mode & CPT_RUVEL_MODE_IN) || (mode & kWriteBits) || !osi_is_regular_file(path)) {
    setstate(std::ios_base::failbit);
    return;
  }
  std::ios_base::openmode standard{};
  for (const MODE_BIT& bit : kReadModeBits)
    if (mode & bit.host) standard |= bit.standard;
  std::ifstream::open(path, standard);
}
