#include "bulletin/bulletin_files.h"

#include "bulletin/ansi_bulletin.h"
#include "bulletin/mono_bulletin.h"
#include "files/atomic_file.h"

namespace hgbell {

void write_bulletins(FileSystem& files, const Configuration& config, const OrderedListing& listing,
                     std::int64_t different_callers) {
  AtomicFile mono(files, config.mono_path);
  write_mono_bulletin(mono.out(), config, listing, different_callers);
  mono.prepare();
  AtomicFile ansi(files, config.ansi_path);
  write_ansi_bulletin(ansi.out(), config, listing, different_callers);
  ansi.prepare();
  // Two renames: only a failing rename of the second can still leave a new
  // MONO bulletin beside the earlier ANSI one. With one path for both, the
  // ANSI bulletin, written last, is what remains.
  mono.commit();
  ansi.commit();
}

}  // namespace hgbell
