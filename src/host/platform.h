// What the platform gives the host for every TarnexHost member left null:
// host_posix.cpp on Linux, host_windows.cpp on Windows (the real calls).
#ifndef TARNEX_HOST_PLATFORM_H
#define TARNEX_HOST_PLATFORM_H

#include <cstdint>

namespace tarnex {

// A non-zero handle for the calling thread, the same for the thread's life;
// 0 only when every 16-bit handle is taken.
std::uint16_t PlatformCurrentTask();
void PlatformMessageBeep(std::uint16_t type);
// Copies string id with its terminating zero into buffer (size > 0 bytes in
// all) and returns its length; 0 when there is no such string.
int PlatformLoadString(std::uint16_t id, char* buffer, int size);
// Shows the box and returns the button pressed; 0 when no box could be made.
std::int16_t PlatformMessageBox(const char* text, const char* caption, std::uint16_t style);

#if !defined(_WIN32)
// Around a fork, with the library lock held: the handles' own lock taken
// before, given back in the parent, made fresh in the child, where the handles
// of the threads that did not survive are free again.
void PlatformPrepareFork();
void PlatformParentAfterFork();
void PlatformChildAfterFork();

// Called as a thread that has a handle ends, before the handle is given back
// for another thread to take: lets the frame release the thread's task.
void SetPlatformThreadEndHandler(void (*handler)(std::uint16_t handle));
#endif

#if defined(_WIN32)
// From DllMain: the DLL's own instance at process attach, whose string table
// the messages come from; a thread's end, which gives its handle back; the
// DLL's unload by FreeLibrary, which gives back the thread slot of the handles.
void AttachPlatformProcess(void* instance);
void DetachPlatformThread();
void DetachPlatformProcess();
#endif

}  // namespace tarnex

#endif
