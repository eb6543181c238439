#include "resources/strings.h"

namespace tarnex {
namespace {

#define TARNEX_STRING_ENTRY(id, text) text,
const char* const stringTable[] = {TARNEX_STRING_TABLE(TARNEX_STRING_ENTRY)};
#undef TARNEX_STRING_ENTRY

}  // namespace

const char* FindString(std::uint16_t id) {
    if (id >= sizeof stringTable / sizeof stringTable[0] || stringTable[id][0] == '\0') return nullptr;
    return stringTable[id];
}

}  // namespace tarnex
