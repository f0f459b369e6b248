#pragma once
// Work of one paint shared out between threads. A large screen paint is cut into
// horizontal bands of the picture, each painted by a thread as a paint of that part
// alone (its canvas clipped to the band, its own copy of the renderer's scratch state,
// its own caches), so that the threads write disjoint rows and read nothing another
// writes. The threads are kept between paints.

#include <functional>

// How many threads (the caller's among them) a paint may take, at most four: the
// renderer's PaintThreads when set, else KIVADO_PAINT_THREADS when set to a count, else
// as many as the processors the program may run on (by its affinity mask; one where it
// may run on one). On a machine whose processors are all busy the bands wait for
// their share of them and a shared paint can end later than one on a single thread;
// without PaintThreads, a paint that found them so busy has the next large paints
// painted alone (drawing_painter.cpp).
int PaintThreadCount();

// Runs Band(0) .. Band(Count - 1) on up to Threads threads, the caller's among them, each
// band once, and returns once every band has run. An exception of a band is rethrown
// here after the others have run (the first one, when several throw).
void RunBands(int Count, int Threads, const std::function<void(int)>& Band);
