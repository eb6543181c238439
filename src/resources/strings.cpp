/*
 * Expands the header's string lists into a constant array and looks texts up by using the id as
 * the index.
 */
#include "resources/strings.h"

namespace tarnex {
namespace {

#define TARNEX_STRING_ENTRY(id, name, text) text,
#define TARNEX_EMPTY_ENTRY(id) "",
const char* const stringTable[] = {TARNEX_STRING_TABLE(TARNEX_STRING_ENTRY, TARNEX_EMPTY_ENTRY)};
#undef TARNEX_EMPTY_ENTRY
#undef TARNEX_STRING_ENTRY

// Each entry at the index of its id: the lists give the ids 0, 1, 2, ... in order.
#define TARNEX_STRING_ID(id, name, text) id,
#define TARNEX_EMPTY_ID(id) id,
constexpr int stringIds[] = {TARNEX_STRING_TABLE(TARNEX_STRING_ID, TARNEX_EMPTY_ID)};
#undef TARNEX_EMPTY_ID
#undef TARNEX_STRING_ID
constexpr bool IdsInOrder() {
    for (int i = 0; i < static_cast<int>(sizeof stringIds / sizeof stringIds[0]); ++i)
        if (stringIds[i] != i) return false;
    return true;
}
// A gap, repeat or swap in the lists stops the build here, since FindString would return another
// id's text.
static_assert(IdsInOrder() && sizeof stringIds / sizeof stringIds[0] == sizeof stringTable / sizeof stringTable[0]);

}  // namespace

const char* FindString(std::uint16_t id) {
    // The bound comes first, so id 16 is refused before the array is read.
    if (id >= sizeof stringTable / sizeof stringTable[0] || stringTable[id][0] == '\0') return nullptr;
    return stringTable[id];
}

}  // namespace tarnex
