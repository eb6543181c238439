// The host: what stands in for the calls the library makes on its platform
// (the task identity, the data segment, the beep, the string table and the
// message box). Each call goes to the installed TarnexHost member, or to the
// default when that member is null.
#ifndef TARNEX_HOST_HOST_H
#define TARNEX_HOST_HOST_H

#include <cstdint>

#include "tarnex.h"

namespace tarnex {

// A non-zero handle for the calling task. The default gives each thread its
// own handle for the thread's life.
std::uint16_t GetCurrentTask();
void UnlockSegment(std::int16_t segment);
void MessageBeep(std::uint16_t type);
// Copies string id with its terminating zero into buffer, at most size bytes
// in all, and returns its length; 0 when there is no such string.
int LoadString(std::uint16_t instance, std::uint16_t id, char* buffer, int size);
// Shows the box and returns the button pressed; 0 when no box could be made.
// The default writes "TARNEX.DLL: <text>" to standard error and returns IDOK.
std::int16_t MessageBox(const char* text, const char* caption, std::uint16_t style);

// True when the installed host gives the task identity, false while each
// thread is its own task.
bool HostGivesTasks();

// Installs the host's members; null restores every default.
void SetHost(const TarnexHost* host);

}  // namespace tarnex

#endif
