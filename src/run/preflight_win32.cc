#include "run/preflight.h"

namespace hgbell {

void refuse_root_for_another_user(FileSystem&, Acting, const std::string&) {
  // Windows has no root whose rights a board's own files could borrow.
}

}  // namespace hgbell
