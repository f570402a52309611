#include "run/preflight.h"

namespace hgbell {

bool open_to_others(FileSystem&, const std::string&) {
  // The read-only mark is all a file has here; who may write it is the
  // folder's access list, which a run does not judge.
  return false;
}

void refuse_root_for_another_user(FileSystem&, Acting, const std::string&) {
  // Windows has no root whose rights a board's own files could borrow.
}

}  // namespace hgbell
