// One running copy per user and Windows directory. The first copy listens on a Unix socket in
// the user's runtime folder; a later start connects to it, asks it to come to the front and
// hands over its command line, which the running frame receives as WM_COMMAND 101.
//
// Start-up order in the process entry:
//   ConfigureKernel(...);
//   bool second = plat::ConnectRunningInstance();   // connects, or starts listening
//   StartPlatform(...);                              // (headless when second: nothing to show)
//   HINSTANCE prev = plat::AttachRunningInstance();  // non-zero in a second copy
//   WinMain(inst, prev, cmdLine, show);
//   plat::StopInstanceService();
#pragma once

#include <string>

#include "windows.h"

namespace plat {

// The class of the frame a second copy looks for and hands its command line to.
constexpr const char *kInstanceFrameClass = "QuenMainClass";
// The command the command line arrives as.
constexpr UINT kInstanceOpenCommand = 101;
// Longest command line carried (longer ones are cut at this many bytes).
constexpr size_t kInstanceMaxText = 4096;

// Looks for a running copy. When one answers, asks it to come to the front and returns true;
// otherwise starts listening (polled while the backends wait) and returns false. Without a
// safe runtime folder, or when a running copy does not answer, it says why once on stderr and
// returns false, so the program simply runs on its own.
bool ConnectRunningInstance();

// In a second copy (after StartPlatform): creates the hidden stand-in window of the frame
// class that FindWindow finds; SendMessage(WM_COMMAND, 101, text) to it sends the text to the
// running copy. Returns the value to pass as the previous instance (0 in the first copy).
HINSTANCE AttachRunningInstance();

// Closes the listening socket (removing its file) or the link to the running copy.
void StopInstanceService();

// Where the socket lives: the folder (created 0700 when missing) and the socket's path. Empty
// when no safe folder exists.
std::string InstanceSocketPath();

// True when a second copy could not hand its command line over (the running copy did not
// acknowledge it); the message was printed on stderr and the program ends with a failure.
bool InstanceHandOverFailed();

// How many messages the listener dropped (wrong user, malformed, too long).
int DroppedInstanceMessages();

}  // namespace plat
