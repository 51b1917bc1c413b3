#include "values/growable_array.h"

namespace mekalo {

void throwReadAtOutOfRange() { throw EGeneric::of("IndexOutOfRange", "readAt"); }

}  // namespace mekalo
