#include "values/growable_array.h"

namespace mekalo {

// One value, built once, for every failing read.
void throwReadAtOutOfRange() {
    static const EGeneric readAt = EGeneric::of("IndexOutOfRange", "readAt");
    throw readAt;
}

}  // namespace mekalo
