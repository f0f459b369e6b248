#pragma once
// The scheduling weight of a background thread. Work a thread does beside the interface
// thread (reading files ahead for thumbnails) should take the processor only when the
// interface thread leaves it: on a machine with fewer cores than busy threads, equal
// weights would slow the interface thread's own part down as much as the background's.

// Lowers the calling thread's priority by Steps nice levels (a Linux thread has a nice
// value of its own). False when the system refused; the thread then runs as it did.
bool LowerCallingThreadPriority(int Steps);
