// The string table: strings 0 to 15, of which 0 to 6 hold the messages and 7
// to 15 are empty. This list is the single source of the texts; the Windows
// resource script includes it too (windres defines RC_INVOKED and reads
// only the macros).
#ifndef TARNEX_RESOURCES_STRINGS_H
#define TARNEX_RESOURCES_STRINGS_H

#define TARNEX_STRING_TABLE(X)                                   \
    X(0, "Invalid task. Cannot initiate TARNEX")                 \
    X(1, "Out of memory")                                        \
    X(2, "Memory error")                                         \
    X(3, "Symmetric matrix must be square")                      \
    X(4, "Unable to find active task. Call InitTarnex!")         \
    X(5, "Internal memory error in ScratchPool")                 \
    X(6, "Internal memory error in ReturnPool")                  \
    X(7, "") X(8, "") X(9, "") X(10, "") X(11, "")               \
    X(12, "") X(13, "") X(14, "") X(15, "")

#define TARNEX_MODULE_NAME "TARNEX"
#define TARNEX_MODULE_DESCRIPTION "Excel frequency, diagonalization & curve fitting DLL"
#define TARNEX_MESSAGE_CAPTION "TARNEX.DLL"

#ifndef RC_INVOKED
#include <cstdint>

namespace tarnex {

enum MessageId : std::uint16_t {
    kMessageInvalidTask = 0,
    kMessageOutOfMemory = 1,
    kMessageMemoryError = 2,
    kMessageNotSquare = 3,
    kMessageNoActiveTask = 4,
    kMessageScratchPool = 5,
    kMessageReturnPool = 6,
};

// The text of string id, or null when the table has no such string. An empty
// string counts as no string, as a string resource of length 0 does.
const char* FindString(std::uint16_t id);

}  // namespace tarnex

#endif  // RC_INVOKED
#endif
