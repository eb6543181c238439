// The string table: strings 0 to 15, of which 0 to 6 hold the messages and 7
// to 15 are empty. These lists are the single source of the texts and of the
// messages' names (MessageId); the Windows resource script includes them too
// (windres defines RC_INVOKED and reads only the macros).
#ifndef TARNEX_RESOURCES_STRINGS_H
#define TARNEX_RESOURCES_STRINGS_H

// MESSAGE(id, name, text) for each message, in id order; the name gives kMessage<name>.
#define TARNEX_MESSAGE_LIST(MESSAGE)                                          \
    MESSAGE(0, InvalidTask, "Invalid task. Cannot initiate TARNEX")           \
    MESSAGE(1, OutOfMemory, "Out of memory")                                  \
    MESSAGE(2, MemoryError, "Memory error")                                   \
    MESSAGE(3, NotSquare, "Symmetric matrix must be square")                  \
    MESSAGE(4, NoActiveTask, "Unable to find active task. Call InitTarnex!")  \
    MESSAGE(5, ScratchPool, "Internal memory error in ScratchPool")           \
    MESSAGE(6, ReturnPool, "Internal memory error in ReturnPool")
// EMPTY(id) for each of the empty strings after them.
#define TARNEX_EMPTY_STRING_LIST(EMPTY) EMPTY(7) EMPTY(8) EMPTY(9) EMPTY(10) EMPTY(11) EMPTY(12) EMPTY(13) EMPTY(14) EMPTY(15)
// The whole table, string 0 first.
#define TARNEX_STRING_TABLE(MESSAGE, EMPTY) TARNEX_MESSAGE_LIST(MESSAGE) TARNEX_EMPTY_STRING_LIST(EMPTY)

#define TARNEX_MODULE_NAME "TARNEX"
#define TARNEX_MODULE_DESCRIPTION "Excel frequency, diagonalization & curve fitting DLL"
#define TARNEX_MESSAGE_CAPTION "TARNEX.DLL"

#ifndef RC_INVOKED
#include <cstdint>

namespace tarnex {

#define TARNEX_MESSAGE_ID(id, name, text) kMessage##name = id,
enum MessageId : std::uint16_t { TARNEX_MESSAGE_LIST(TARNEX_MESSAGE_ID) };
#undef TARNEX_MESSAGE_ID

// The text of string id, or null when the table has no such string. An empty
// string counts as no string, as a string resource of length 0 does.
const char* FindString(std::uint16_t id);

}  // namespace tarnex

#endif  // RC_INVOKED
#endif
